#pragma once
// Keys and signatures made by the real minisign program, as a release manager makes them.
#include <sodium.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

class MinisignTool {
 public:
  explicit MinisignTool(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // Makes the key pair `name`.pub / `name`.key (no password); answers the Base64 of the
  // public-key file, the form the updater is configured with.
  std::string make_key(const std::string& name) {
    run("-G -W -p " + quoted(folder_ / (name + ".pub")) + " -s " + quoted(folder_ / (name + ".key")));
    return base64(read(folder_ / (name + ".pub")));
  }

  // Signs `data` with key `name`, prehashed (the default) or plain (legacy); answers the Base64
  // of the signature file, the form a release manifest carries.
  std::string sign(const std::string& name, const std::vector<std::uint8_t>& data, bool prehashed = true) {
    return base64(signature_file(name, data, prehashed));
  }

  // The signature file's text itself.
  std::string signature_file(const std::string& name, const std::vector<std::uint8_t>& data, bool prehashed = true) {
    const auto file = folder_ / ("signed-" + std::to_string(counter_++));
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                                static_cast<std::streamsize>(data.size()));
    run(std::string("-S ") + (prehashed ? "" : "-l ") + "-s " + quoted(folder_ / (name + ".key")) + " -m " +
        quoted(file) + " -t " + quoted(std::string("zibo test release")));
    return read(std::filesystem::path(file.string() + ".minisig"));
  }

  static std::string base64(const std::string& text) {
    std::string out(sodium_base64_ENCODED_LEN(text.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);  // the terminating zero
    return out;
  }

  static std::string read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  static std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }
  static std::string quoted(const std::string& text) { return "'" + text + "'"; }
  void run(const std::string& arguments) {
    const std::string command = std::string(MINISIGN_PROGRAM) + " -q " + arguments + " > /dev/null 2>&1 < /dev/null";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("minisign failed: " + command);
  }

  std::filesystem::path folder_;
  int counter_ = 0;
};
