/*
 * Answers the calls on a user's notifications and notification preferences: listing, marking as
 * read, archiving, and reading or changing preferences per enterprise. Each endpoint first
 * resolves the caller with requireUser, then the enterprise, and only then touches the stores in
 * the context, passing the caller's id along. Calls on one notification share changeOne, and the
 * bulk calls share bulkScope. An enterprise named in a request is accepted only after a membership
 * check.
 */
#include "api/notifications/NotificationEndpoints.h"

#include "api/CurrentUser.h"
#include "api/Records.h"
#include "api/notifications/NotificationRecords.h"
#include "api/enterprises/EnterpriseAccess.h"
#include "api/notifications/NotificationPreferences.h"
#include "api/notifications/QuietPeriod.h"
#include "http/ApiError.h"
#include "http/BearerAuth.h"
#include "http/Pagination.h"

namespace zibo::api {

using http::ApiError;
using http::ApiRequest;
using http::Reply;
using verb = http::beast_http::verb;

namespace {

// Another user's notification reads as missing.
ApiError notificationNotFound() { return ApiError::notFound("Notificação não encontrada."); }

// The enterprise a call works in: `enterprise_uuid` in the query, else the X-Enterprise-Id
// scope; the caller must belong to it. Without either, the call takes all the caller's
// notifications.
std::optional<std::int64_t> optionalEnterprise(ServiceContext& ctx, const ApiRequest& request, std::int64_t userId) {
  std::optional<std::string> uuid;
  // An empty `enterprise_uuid` counts as absent, so the header's scope still applies then.
  if (auto it = request.query.find("enterprise_uuid"); it != request.query.end() && !it->second.empty())
    uuid = it->second;
  else
    uuid = http::tenantScope(request).enterpriseUuid;
  // None means no filter by enterprise, not an error; preferencesEnterprise is the one that turns
  // it into a refusal.
  if (!uuid) return std::nullopt;
  return requireMemberByUuid(ctx, userId, *uuid).enterprise.id;
}

// The enterprise of a preferences call: the same, but one is required.
MemberOf preferencesEnterprise(ServiceContext& ctx, const ApiRequest& request, std::int64_t userId) {
  // optionalEnterprise hands back only the id, so the membership is looked up again to return the
  // full record.
  auto id = optionalEnterprise(ctx, request, userId);
  if (!id) throw ApiError::invalidField("enterprise_uuid", "Informe a empresa.");
  return requireMember(ctx, userId, *id);
}

// A missing or empty `status` means both boxes together. An unknown value is refused rather than
// read as All, so a typing mistake does not quietly widen the list.
store::NotificationBox boxFrom(const ApiRequest& request) {
  auto it = request.query.find("status");
  if (it == request.query.end() || it->second.empty()) return store::NotificationBox::All;
  if (it->second == "inbox") return store::NotificationBox::Inbox;
  if (it->second == "archived") return store::NotificationBox::Archived;
  throw ApiError::invalidField("status", "O campo status deve ser inbox ou archived.");
}

Reply listNotifications(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  // One scope serves both the page and its total, so the two always count with the same filters.
  store::NotificationScope scope{caller.user.id, optionalEnterprise(ctx, request, caller.user.id), boxFrom(request)};
  const auto page = http::pageRequestFrom(request.query, 15, 50);
  nlohmann::json items = nlohmann::json::array();
  for (const auto& notification : ctx.notifications.list(scope, page.offset(), page.perPage))
    items.push_back(notificationRecord(ctx, notification));
  auto body = http::pageBody(std::move(items), page, ctx.notifications.count(scope));
  // The unread figure ignores `status`: it is taken over the inbox of the same user and enterprise
  // even when the list shows archived notifications. The copy leaves `scope` as it was.
  auto inbox = scope;
  inbox.box = store::NotificationBox::Inbox;
  body["unread"] = ctx.notifications.countUnread(inbox);
  return {200, {{"data", std::move(body)}}};
}

// One notification of the caller, changed by `change`; answers with its new state.
template <typename Change>
Reply changeOne(ServiceContext& ctx, ApiRequest& request, const char* message, Change change) {
  // `change` receives the notification's id and the caller's id and returns whether it found
  // something to act on; false becomes a 404.
  auto caller = requireUser(ctx, request);
  const auto id = request.idParam("id");
  if (!change(id, caller.user.id)) throw notificationNotFound();
  // Read again so that the answer carries the state after the change. The second test covers a
  // notification that is gone by the time of this read.
  auto notification = ctx.notifications.findOwned(id, caller.user.id);
  if (!notification) throw notificationNotFound();
  return {200, {{"message", message}, {"data", notificationRecord(ctx, *notification)}}};
}

Reply verify(ServiceContext& ctx, ApiRequest& request) {
  return changeOne(ctx, request, "Notificação marcada como lida.",
                   [&](std::int64_t id, std::int64_t userId) { return ctx.notifications.markVerified(id, userId); });
}

// Differs from unarchive only in the flag given to setArchived and in the message.
Reply archive(ServiceContext& ctx, ApiRequest& request) {
  return changeOne(ctx, request, "Notificação arquivada.",
                   [&](std::int64_t id, std::int64_t userId) { return ctx.notifications.setArchived(id, userId, true); });
}

Reply unarchive(ServiceContext& ctx, ApiRequest& request) {
  return changeOne(ctx, request, "Notificação desarquivada.",
                   [&](std::int64_t id, std::int64_t userId) { return ctx.notifications.setArchived(id, userId, false); });
}

// The caller's notifications that the list in view shows (by enterprise).
store::NotificationScope bulkScope(ServiceContext& ctx, const ApiRequest& request, std::int64_t userId,
                                   store::NotificationBox box) {
  // The bulk calls do not read `status`: the box comes from the endpoint, and only the enterprise
  // filter comes from the request. Without an enterprise they cover all of the caller's.
  return {userId, optionalEnterprise(ctx, request, userId), box};
}

Reply verifyAll(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  // Works on the inbox only, the same box that the list's `unread` figure is counted over.
  auto changed = ctx.notifications.verifyAll(bulkScope(ctx, request, caller.user.id, store::NotificationBox::Inbox));
  return {200, {{"message", "Notificações marcadas como lidas."}, {"count", changed}}};
}

Reply archiveAll(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  // Passes All rather than a box taken from the view, so a `status` sent along makes no
  // difference; `count` is what the store reports back.
  auto changed =
      ctx.notifications.setAllArchived(bulkScope(ctx, request, caller.user.id, store::NotificationBox::All), true);
  return {200, {{"message", "Notificações arquivadas."}, {"count", changed}}};
}

Reply unarchiveAll(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto changed =
      ctx.notifications.setAllArchived(bulkScope(ctx, request, caller.user.id, store::NotificationBox::All), false);
  return {200, {{"message", "Notificações desarquivadas."}, {"count", changed}}};
}

// Preferences belong to a pair of user and enterprise, so the same person can have different ones
// in each enterprise.
Reply readPreferences(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto member = preferencesEnterprise(ctx, request, caller.user.id);
  return {200, {{"data", preferencesRecord(ctx.notificationPreferences.find(caller.user.id, member.enterprise.id))}}};
}

Reply savePreferences(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto member = preferencesEnterprise(ctx, request, caller.user.id);
  // The body is checked before anything is stored, so refused fields leave the saved preferences
  // as they were.
  auto fields = validPreferenceFields(request.body);
  ctx.notificationPreferences.merge(caller.user.id, member.enterprise.id, fields);
  // The record is read back after the merge, so the answer shows the stored preferences as a whole
  // and not just the fields sent.
  return {200, {{"message", "Preferências atualizadas."},
                {"data", preferencesRecord(ctx.notificationPreferences.find(caller.user.id, member.enterprise.id))}}};
}

Reply toggleInApp(ServiceContext& ctx, ApiRequest& request) {
  auto caller = requireUser(ctx, request);
  auto member = preferencesEnterprise(ctx, request, caller.user.id);
  // The store flips the flag and returns the new value, which picks the message and goes out in
  // the answer. Reading first and saving the opposite here would let two simultaneous calls undo
  // each other's result.
  const bool inApp = ctx.notificationPreferences.toggleInApp(caller.user.id, member.enterprise.id);
  return {200, {{"message", inApp ? "Notificações no app ativadas." : "Notificações no app desativadas."},
                {"in_app_notification", inApp}}};
}

}  // namespace

void registerNotificationEndpoints(http::Router& router, ServiceContext& ctx) {
  // The time-zone database is read from disk on first use: do it now, not on a request.
  isKnownTimeZone(kDefaultTimeZone);
  // Turns a plain endpoint function into a handler taking only the request. The handler copies the
  // function pointer but refers to `ctx`, which must outlive the router's use of it.
  auto bind = [&ctx](Reply (*endpoint)(ServiceContext&, ApiRequest&)) {
    return [&ctx, endpoint](ApiRequest& r) { return endpoint(ctx, r); };
  };
  // Fixed paths first: "/notifications/{id}" would otherwise take them.
  router.add(verb::get, "/notifications", bind(listNotifications));
  router.add(verb::post, "/notifications/verify-all", bind(verifyAll));
  router.add(verb::post, "/notifications/archive-all", bind(archiveAll));
  router.add(verb::post, "/notifications/unarchive-all", bind(unarchiveAll));
  // The name in braces must stay "id", since changeOne reads it with idParam("id").
  router.add(verb::post, "/notifications/{id}/verify", bind(verify));
  router.add(verb::post, "/notifications/{id}/archive", bind(archive));
  router.add(verb::post, "/notifications/{id}/unarchive", bind(unarchive));
  router.add(verb::get, "/notification-preferences", bind(readPreferences));
  router.add(verb::post, "/notification-preferences", bind(savePreferences));
  router.add(verb::post, "/notification-preferences/toggle-in-app", bind(toggleInApp));
}

}  // namespace zibo::api
