/*
 * Lets a second launch find the first through a socket address computed from the data folder. One
 * function tries to connect to that address and reports whether anything answered; the other
 * listens on it and runs a callback for each connection. No data is exchanged, and incoming
 * connections are noticed only while the main loop runs.
 */
#include "shell/single_instance.h"

#include <gio/gunixsocketaddress.h>
#include <unistd.h>

#include <string>

#include "app_paths.h"

namespace orvelline::shell {
namespace {

// An abstract socket: no file to clean up, and the name goes away with the process.
GObjectPtr<GSocketAddress> instance_address(const std::filesystem::path& data_dir) {
  // Canonicalizing makes different spellings of one folder, such as a symlink to it, give the same
  // address, and it also accepts a folder that does not exist yet. The user id keeps users apart.
  // The digest, cut from 64 to 32 hex digits, keeps the name within the short limit for socket
  // names however long the path is.
  const std::string folder = std::filesystem::weakly_canonical(data_dir).string();
  GCharPtr digest(g_compute_checksum_for_string(G_CHECKSUM_SHA256, folder.c_str(), -1));
  const std::string name = std::string(kAppIdentifier) + "/" + std::to_string(getuid()) + "/" +
                           std::string(digest.get()).substr(0, 32);
  return GObjectPtr<GSocketAddress>(
      g_unix_socket_address_new_with_type(name.c_str(), -1, G_UNIX_SOCKET_ADDRESS_ABSTRACT));
}

}  // namespace

bool SingleInstance::hand_over_to_running(const std::filesystem::path& data_dir) {
  auto address = instance_address(data_dir);
  GObjectPtr<GSocketClient> client(g_socket_client_new());
  GObjectPtr<GSocketConnection> connection(
      g_socket_client_connect(client.get(), G_SOCKET_CONNECTABLE(address.get()), nullptr, nullptr));
  // Any connection failure counts as nobody listening, since the error is not examined.
  if (!connection) return false;
  // The connection itself is the request; closing it ends the conversation.
  g_io_stream_close(G_IO_STREAM(connection.get()), nullptr, nullptr);
  return true;
}

Result<std::unique_ptr<SingleInstance>> SingleInstance::claim(
    const std::filesystem::path& data_dir) {
  auto address = instance_address(data_dir);
  GObjectPtr<GSocketService> service(g_socket_service_new());
  GError* raw = nullptr;
  if (!g_socket_listener_add_address(G_SOCKET_LISTENER(service.get()), address.get(),
                                     G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_DEFAULT, nullptr,
                                     nullptr, &raw)) {
    GErrorPtr error(raw);
    return Error{"Failed to claim the data folder " + data_dir.string() + ": " + error->message};
  }
  std::unique_ptr<SingleInstance> instance(new SingleInstance(std::move(service)));
  // The handler gets a raw pointer to the instance, which stays valid while the unique_ptr is
  // moved to the caller because the object itself does not move.
  g_signal_connect(instance->service_.get(), "incoming", G_CALLBACK(on_incoming), instance.get());
  g_socket_service_start(instance->service_.get());
  return instance;
}

SingleInstance::SingleInstance(GObjectPtr<GSocketService> service) : service_(std::move(service)) {}

SingleInstance::~SingleInstance() {
  // Disconnected first, so no signal can reach this object while it is being destroyed. Stopping
  // only ends the accepting of connections; closing the listener is what releases the address.
  g_signal_handlers_disconnect_by_data(service_.get(), this);
  g_socket_service_stop(service_.get());
  g_socket_listener_close(G_SOCKET_LISTENER(service_.get()));
}

gboolean SingleInstance::on_incoming(GSocketService*, GSocketConnection*, GObject*, gpointer self) {
  auto* instance = static_cast<SingleInstance*>(self);
  // Until a callback is set, a second launch still connects and counts as handed over, but nothing
  // happens here.
  if (instance->on_second_launch_) instance->on_second_launch_();
  return TRUE;
}

}  // namespace orvelline::shell
