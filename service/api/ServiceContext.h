/*
 * Gathers into one object what request handlers need, so that an endpoint takes a single reference
 * instead of a long argument list. The repositories are built here and owned by value, all of them
 * on the one `Database` passed in. The configuration, outbox, uploads, broadcaster and both pools
 * are held by reference and belong to whoever builds the context. Handlers capture the context by
 * reference in turn, so it must outlive the router that holds them.
 */
#pragma once
// What the endpoints share: settings, repositories, the outbox, the realtime side and
// the worker threads.
#include "ServiceConfig.h"
#include "realtime/Broadcaster.h"
#include "runtime/WorkerPool.h"
#include "security/SignInThrottle.h"
#include "store/ChannelRepository.h"
#include "store/ChatMessageRepository.h"
#include "store/ChatRepository.h"
#include "store/ChatSearchRepository.h"
#include "store/ChatStyleRepository.h"
#include "store/CodeRepository.h"
#include "store/ConnectionRepository.h"
#include "store/Database.h"
#include "store/EnterpriseRepository.h"
#include "store/EnvironmentRepository.h"
#include "store/EnvironmentSidebarRepository.h"
#include "store/InvitationRepository.h"
#include "store/NotificationPreferenceRepository.h"
#include "store/NotificationRepository.h"
#include "store/OnboardingRepository.h"
#include "store/ScheduledMessageRepository.h"
#include "store/Outbox.h"
#include "store/TokenRepository.h"
#include "store/Uploads.h"
#include "store/UserRepository.h"
#include "store/WebhookRepository.h"

namespace zibo::api {

// The forward declaration is enough because the context stores a pointer and does not use the
// class.
class MessageScheduler;

struct ServiceContext {
  // Every repository is built from the parameter `database`, not from the member `db`, so
  // reordering the members cannot leave one reading an uninitialised reference. A new repository
  // needs both a member and an entry in this list.
  ServiceContext(const ServiceConfig& cfg, store::Database& database, store::Outbox& mailOutbox,
                 store::Uploads& uploadedFiles, realtime::Broadcaster& realtimeBroadcaster,
                 runtime::WorkerPool& workerPool, runtime::WorkerPool& pageFetcherPool)
      : config(cfg), db(database), users(database), tokens(database, cfg.tokenLifetimeSeconds), codes(database),
        enterprises(database), invitations(database), connections(database), environments(database),
        environmentSidebars(database), onboardings(database), chats(database), chatMessages(database), chatStyles(database), notifications(database),
        notificationPreferences(database), channels(database), chatSearch(database), scheduledMessages(database),
        webhooks(database), outbox(mailOutbox), uploads(uploadedFiles),
        broadcaster(realtimeBroadcaster), workers(workerPool), pageFetchers(pageFetcherPool) {}

  // The reference members make the context unassignable, and their targets must stay alive as long
  // as it does.
  const ServiceConfig& config;
  store::Database& db;
  store::UserRepository users;
  store::TokenRepository tokens;
  store::CodeRepository codes;
  store::EnterpriseRepository enterprises;
  store::InvitationRepository invitations;
  store::ConnectionRepository connections;
  store::EnvironmentRepository environments;
  store::EnvironmentSidebarRepository environmentSidebars;
  store::OnboardingRepository onboardings;
  store::ChatRepository chats;
  store::ChatMessageRepository chatMessages;
  store::ChatStyleRepository chatStyles;
  store::NotificationRepository notifications;
  store::NotificationPreferenceRepository notificationPreferences;
  store::ChannelRepository channels;
  store::ChatSearchRepository chatSearch;
  store::ScheduledMessageRepository scheduledMessages;
  store::WebhookRepository webhooks;
  store::Outbox& outbox;
  store::Uploads& uploads;
  realtime::Broadcaster& broadcaster;
  // CPU-heavy work (password hashing, large parses) goes here, never on the I/O thread.
  runtime::WorkerPool& workers;
  // Fetches of outside pages (link previews), which wait on the network: never on `workers`.
  runtime::WorkerPool& pageFetchers;
  // Shared by the sign-in requests: `signIn` asks it before checking a password and reports the
  // outcome to it afterwards.
  security::SignInThrottle signIns;
  // Sends scheduled messages at their time; set while the service runs (see main).
  MessageScheduler* messageScheduler = nullptr;
};

}  // namespace zibo::api
