#pragma once
// Request targets: splitting path and query, percent-decoding, query parameters.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zibo::http {

// Decodes %XX escapes (and '+' as space when `plusIsSpace`); nullopt on a broken escape.
std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace);

// The parameters of a query string in the order they came, a key as often as it came
// ("ids[]=1&ids[]=2" is two pairs). A one-value parameter sent twice reads as its last value.
class QueryMap {
 public:
  using Pair = std::pair<std::string, std::string>;
  using const_iterator = std::vector<Pair>::const_iterator;

  QueryMap() = default;
  QueryMap(std::initializer_list<Pair> pairs) : pairs_(pairs) {}

  void add(std::string key, std::string value) { pairs_.emplace_back(std::move(key), std::move(value)); }

  // The last pair with the key, else end().
  const_iterator find(std::string_view key) const;
  const_iterator begin() const { return pairs_.begin(); }
  const_iterator end() const { return pairs_.end(); }
  bool contains(std::string_view key) const { return find(key) != end(); }
  // The last value of the key; throws std::out_of_range when it is absent.
  const std::string& at(std::string_view key) const;
  // Every value of the key, in order.
  std::vector<std::string> all(std::string_view key) const;
  std::size_t size() const { return pairs_.size(); }
  bool empty() const { return pairs_.empty(); }

 private:
  std::vector<Pair> pairs_;
};

// Parses "a=1&b=2"; keys and values are decoded, pairs with broken escapes are skipped.
QueryMap parseQuery(std::string_view query);

struct Target {
  std::string path;   // decoded
  std::string query;  // raw, without '?'
};
std::optional<Target> splitTarget(std::string_view target);

}  // namespace zibo::http
