#pragma once
// A person's colour as an enterprise shows them: the icon colour they chose there, else their
// own. Both arguments are column expressions of the query that uses it, never outside input.
#include <string>
#include <string_view>

namespace zibo::store {

inline std::string personColourSql(std::string_view personTable, std::string_view enterpriseId) {
  const std::string person(personTable);
  return "COALESCE(NULLIF((SELECT ec.icon_color FROM enterprise_users ec WHERE ec.enterprise_id = " + std::string(enterpriseId) +
         " AND ec.user_id = " + person + ".id), ''), " + person + ".color)";
}

}  // namespace zibo::store
