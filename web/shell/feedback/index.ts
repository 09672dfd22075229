export { ConfirmProvider, useConfirm, type ConfirmOptions } from "./ConfirmProvider";
export { EmptyState, type EmptyStateAction, type EmptyStateProps } from "./EmptyState";
export { ErrorBoundary } from "./ErrorBoundary";
export { Modal, type ModalProps } from "./Modal";
export { StatusBadge, type BadgeStatus, type StatusBadgeProps } from "./StatusBadge";
export { ToastProvider, useToast, type ToastOptions } from "./ToastProvider";
