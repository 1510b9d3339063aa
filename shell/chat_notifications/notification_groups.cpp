/*
 * Keeps one entry per chat and uses its `waiting` flag as a gate. post() records a message and
 * sends only when the gate is open; send() shuts it, and ready() reopens it after the interval,
 * sending again if something arrived meanwhile. closed() takes the messages already shown out of
 * the count.
 */
#include "chat_notifications/notification_groups.h"

#include "app/language.h"

namespace app_lib::chat_notifications {
namespace {
constexpr std::string_view kThreadPrefix = "thread:";
}

std::string count_line(long long count, std::string_view language) {
  return std::to_string(count) + (is_english(language) ? " new messages" : " novas mensagens");
}

std::string NotificationGroups::identifier_of(std::string_view thread) {
  return std::string(kThreadPrefix) + std::string(thread);
}

void NotificationGroups::post(NotificationRequest message) {
  const std::string thread = message.thread_identifier.value_or("");
  auto& group = groups_[thread];
  // The same message sent again changes its text, not the count.
  if (group.count == 0 || message.identifier != group.newest.identifier) ++group.count;
  group.newest = std::move(message);
  group.changed = true;
  if (!group.waiting) send(thread, group);
}

void NotificationGroups::send(const std::string& thread, Group& group) {
  // Works on a copy: `newest` must keep the page's identifier for the duplicate test in post(),
  // and its body must not gain a count line.
  NotificationRequest request = group.newest;
  request.identifier = identifier_of(thread);
  if (group.count > 1) request.body += "\n" + count_line(group.count, language_);
  group.sent_count = group.count;
  group.changed = false;
  // Set before add(), because the centre and scheduler may call back before add() returns; set
  // afterwards, it would undo ready() and leave the chat blocked.
  group.waiting = true;
  center_.add(request, [this, thread, alive = std::weak_ptr<bool>(alive_)](const std::optional<std::string>& error) {
    if (!alive.lock()) return;
    outcome_(error);
    scheduler_.run_after(kMinInterval, [this, thread, alive] {
      if (alive.lock()) ready(thread);
    });
  });
}

void NotificationGroups::ready(const std::string& thread) {
  const auto found = groups_.find(thread);
  if (found == groups_.end()) return;
  auto& group = found->second;
  group.waiting = false;
  if (group.changed) send(thread, group);
}

void NotificationGroups::closed(const std::string& identifier) {
  if (!identifier.starts_with(kThreadPrefix)) return;
  const auto found = groups_.find(std::string_view(identifier).substr(kThreadPrefix.size()));
  if (found == groups_.end()) return;
  auto& group = found->second;
  // What the closed notification showed is gone; messages not yet shown stay counted.
  group.count -= group.sent_count;
  // With five messages counted and three shown, two remain, and a second closing subtracts
  // nothing.
  group.sent_count = 0;
  // A waiting group stays even at zero, since a fresh one would send before the interval is over.
  if (group.count <= 0 && !group.waiting) groups_.erase(found);
}

}  // namespace app_lib::chat_notifications
