/*
 * Hooks WebKit's download signals so that a download gets a path in the Downloads folder and its
 * page hears how it ended. on_download_started attaches a Landing to the download and connects the
 * three handlers. on_decide_destination then fills in the path and name, and on_failed or
 * on_finished reads them back for the event sent by tell_page. The Landing is the only state
 * carried between signals, and it is freed together with the download.
 */
#include "shell/downloads.h"

#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "download_names.h"
#include "shell/glib_handles.h"

namespace orvelline::shell {
namespace {

constexpr char kLandingKey[] = "orvelline-download-landing";

// What one download knows of itself between its signals.
struct Landing {
  const BaseFolders* folders = nullptr;
  std::string file_name;
  std::filesystem::path path;
  bool failed = false;
};

// Dereferences without a check, so it is only for downloads that on_download_started has already
// given a Landing.
Landing& landing_of(WebKitDownload* download) {
  return *static_cast<Landing*>(g_object_get_data(G_OBJECT(download), kLandingKey));
}

void tell_page(WebKitDownload* download, const nlohmann::json& detail) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  if (view == nullptr) return;
  const std::string script =
      std::string("window.dispatchEvent(new CustomEvent(\"") + kDownloadEventName +
      "\", { detail: " + detail.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace) +
      " }));";
  webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
}

gboolean on_decide_destination(WebKitDownload* download, const char* suggested, gpointer) {
  Landing& landing = landing_of(download);
  const std::filesystem::path folder = landing.folders->downloads();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  landing.path =
      unique_download_path(folder, safe_download_name(suggested != nullptr ? suggested : ""));
  // Read back after the name was made unique, so the page is told the name on disk, not the one
  // suggested.
  landing.file_name = landing.path.filename().string();
  GCharPtr uri(g_filename_to_uri(landing.path.c_str(), nullptr, nullptr));
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, uri.get());
  return TRUE;
}

void on_failed(WebKitDownload* download, GError* error, gpointer) {
  Landing& landing = landing_of(download);
  landing.failed = true;
  std::cerr << "Failed to download " << landing.file_name << ": " << error->message << "\n";
  tell_page(download,
            {{"status", "failed"}, {"fileName", landing.file_name}, {"error", error->message}});
}

void on_finished(WebKitDownload* download, gpointer) {
  const Landing& landing = landing_of(download);
  // WebKit emits "finished" after "failed" as well; the flag keeps a failed download from being
  // reported again as finished.
  if (landing.failed) return;
  tell_page(
      download,
      {{"status", "finished"}, {"path", landing.path.string()}, {"fileName", landing.file_name}});
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer folders) {
  auto* landing = new Landing{static_cast<const BaseFolders*>(folders), "", {}, false};
  g_object_set_data_full(G_OBJECT(download), kLandingKey, landing,
                         [](gpointer data) { delete static_cast<Landing*>(data); });
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), nullptr);
}

}  // namespace

void land_downloads_in_downloads_folder(WebKitWebContext* context, const BaseFolders& folders) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started),
                   const_cast<BaseFolders*>(&folders));
}

}  // namespace orvelline::shell
