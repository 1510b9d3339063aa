#pragma once
// File names that come from a page or the network (a download's suggested name) before the shell
// offers or writes them. Invisible characters let a name show as something it is not: a
// right-to-left override makes "fatura\u202Egnp.exe" read "faturaexe.png".
#include <string>
#include <string_view>

namespace app_lib::persistence {

// Characters a file name never keeps: controls (Cc), format characters (Cf: the bidirectional
// embeddings, overrides and isolates, zero-width spaces and joiners, the byte order mark, tags)
// and the line and paragraph separators.
bool is_hidden_character(char32_t code_point);

// The last path segment of `suggested`, without hidden characters; each byte that is not part of
// valid UTF-8 becomes U+FFFD. Never "." or ".."; "arquivo" when nothing is left.
std::string safe_file_name(std::string_view suggested);

}  // namespace app_lib::persistence
