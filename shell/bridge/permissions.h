#pragma once
// The compiled-in permission table: which windows may call which plug-in command. Program
// commands are not in it; they are open to every page of the shell.
#include <string>
#include <string_view>

namespace app_lib::bridge {

bool is_granted(std::string_view command, std::string_view window_label);
std::size_t granted_command_count();
std::string refusal_text(std::string_view command);

}  // namespace app_lib::bridge
