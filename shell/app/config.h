#pragma once
// The shell's compiled-in configuration: product identity and the one window it creates.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace app_lib::config {

struct ProductIdentity {
  std::string_view product_name;
  std::string_view version;
  // Reverse-domain identifier; also the D-Bus name that makes the app single-instance and the
  // name of the per-user data, configuration and log folders.
  std::string_view bundle_identifier;
  std::string_view executable_name;
  std::string_view microphone_usage_text;
  std::string_view development_url;
};

struct Rgba {
  std::uint8_t red, green, blue, alpha;
};

struct WindowConfig {
  std::string_view label;
  std::string_view start_page;
  std::string_view title;
  int inner_width;
  int inner_height;
  bool resizable;
  bool decorations;
  bool hidden_title;  // only the window buttons show in the title bar
  bool visible;
  bool focus;
  Rgba background;
};

// The semantic version, from the ZIBO_VERSION build setting (app/build_version.cpp).
extern const std::string_view kBuildVersion;

inline const ProductIdentity kProduct{
    .product_name = "Zibo",
    .version = kBuildVersion,
    .bundle_identifier = "app.zibo.Desktop",
    .executable_name = "app",
    .microphone_usage_text = "Zibo needs access to your microphone to record audio messages in chat.",
    .development_url = "http://localhost:5174",
};

inline constexpr WindowConfig kMainWindow{
    .label = "main",
    .start_page = "index.html",
    .title = "ZIBO",
    .inner_width = 1080,
    .inner_height = 720,
    .resizable = true,
    .decorations = true,
    .hidden_title = true,
    .visible = true,
    .focus = true,
    .background = {90, 24, 128, 255},
};

// The content scheme that serves the web bundle; pages have the origin zibo://localhost.
inline constexpr std::string_view kContentScheme = "zibo";
inline constexpr std::string_view kContentOrigin = "zibo://localhost";

// Shell log: file "Zibo.log", replaced by an empty one when it would grow past this size.
inline constexpr std::size_t kLogMaxBytes = 40'000;

inline constexpr std::string_view kSettingsStoreFile = "zibo-app.json";
inline constexpr std::string_view kWindowStateFile = ".window-state.json";

}  // namespace app_lib::config
