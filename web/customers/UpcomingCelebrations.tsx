import { Cake, Heart, Mail, MessageCircle } from "lucide-react";
import type { UpcomingDate } from "../data/customer-repository";
import { cardClasses, cardTitleClasses, hintClasses } from "../shell/ui/form-look";

export function UpcomingCelebrations({
  dates,
  onEmail,
  onChat,
}: {
  dates: readonly UpcomingDate[];
  onEmail: (date: UpcomingDate) => void;
  onChat: (date: UpcomingDate) => void;
}) {
  if (dates.length === 0) return null;
  return (
    <section className={cardClasses} aria-label="Upcoming Celebrations">
      <h2 className={cardTitleClasses}>
        Upcoming Celebrations in 30 Days ({dates.length}){" "}
        <span className={hintClasses}>One-click WhatsApp & Email greetings</span>
      </h2>
      <ul className="grid grid-cols-1 gap-2 md:grid-cols-2 xl:grid-cols-3">
        {dates.map((date) => (
          <li
            key={`${date.customer_id}-${date.eventType}`}
            className="flex items-center gap-3 rounded-lg border border-line p-3 text-[12.5px]"
          >
            {date.eventType === "Birthday" ? (
              <Cake className="size-4 shrink-0 text-gold" aria-hidden="true" />
            ) : (
              <Heart className="size-4 shrink-0 text-gold" aria-hidden="true" />
            )}
            <div className="min-w-0 flex-1">
              <p className="truncate font-semibold text-ink">{date.customer_name}</p>
              <p className="text-muted-3">
                {date.eventType}: {date.dateStr} (
                {date.daysRemaining === 0 ? "Today!" : `in ${date.daysRemaining} days`})
              </p>
            </div>
            {date.email && (
              <button
                type="button"
                title="Send warm email greeting"
                aria-label="Send warm email greeting"
                className="rounded-md p-1.5 hover:bg-canvas"
                onClick={() => onEmail(date)}
              >
                <Mail className="size-4" aria-hidden="true" />
              </button>
            )}
            {date.phone && (
              <button
                type="button"
                title="Send WhatsApp greeting"
                aria-label="Send WhatsApp greeting"
                className="rounded-md p-1.5 hover:bg-canvas"
                onClick={() => onChat(date)}
              >
                <MessageCircle className="size-4" aria-hidden="true" />
              </button>
            )}
          </li>
        ))}
      </ul>
    </section>
  );
}
