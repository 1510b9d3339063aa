/*
 * Fills a database with demo accounts, two connected enterprises, chats, scheduled messages,
 * notifications and environments, and describes the result as text. ensureDemoData runs the steps
 * in order, and each step first looks for its own earlier result, so a rerun adds what is absent
 * instead of doubling it. The steps share the `users` vector by position (0 Ana, 1 Bruno, 2 Carla)
 * and one password hash, made when the first new account needs it. Chats must be seeded before
 * scheduled messages and notifications, which look channels up by name.
 */
#include "seed/DemoSeed.h"

#include "api/chats/WebhookPayload.h"
#include "api/notifications/Notify.h"
#include "security/Digest.h"
#include "security/Password.h"
#include "security/Random.h"
#include "store/Clock.h"
#include "store/Transaction.h"

#include <iomanip>
#include <sstream>

namespace zibo::seed {

namespace {

// Constant data for one account. The role is not stored with the user: it goes into the enterprise
// membership and the printed account list.
struct Person {
  store::Role role;
  const char* name;
  const char* email;
  const char* color;
};

// The order is part of the contract: the first entry owns the enterprise, and the seeding
// functions address the others as users[1] and users[2]. Append rather than insert, and keep roles
// here, since ensureDemoData reads them by the same index.
constexpr Person kPeople[] = {
    {store::Role::Owner, "Ana Dona", "dona@zibo.test", "roxo"},
    {store::Role::Manager, "Bruno Gerente", "gerente@zibo.test", "azul"},
    {store::Role::Member, "Carla Membro", "membro@zibo.test", "verde"},
};
// Also the key by which a rerun recognises the enterprise: after a change here, ownedEnterprise()
// finds nothing under the new name and a second demo enterprise is created.
constexpr const char* kEnterpriseName = "Zibo Demo";

// A fourth member who only reads: added to "Produto" with view.
constexpr Person kViewer = {store::Role::Member, "Davi Leitor", "leitor@zibo.test", "ambar"};

// A second enterprise, connected to the first, that has invited Carla to join it.
constexpr Person kPartnerOwner = {store::Role::Owner, "Diego Parceiro", "parceiro@zibo.test", "laranja"};
// Serves as a lookup key in the same way, for the partner enterprise.
constexpr const char* kPartnerName = "Parceira Demo";

// Finds the account by e-mail and otherwise creates it. An existing account is returned as it is,
// so its name, colour and password stay untouched even if the constants or the given password
// differ. `created` is only ever raised here, never lowered, so one flag can gather the outcome of
// several calls.
store::User ensureUser(api::ServiceContext& ctx, const Person& person, const std::string& password, std::string& hash,
                       bool& created) {
  if (auto user = ctx.users.findByEmail(person.email)) return *user;
  // Argon2id is slow by design, so the hash is computed at most once per run and reused for each
  // account created in it. A run that finds all accounts present never hashes.
  if (hash.empty()) hash = security::hashPassword(password);
  created = true;
  return ctx.users.create({person.name, person.email, hash, person.color, "pt-BR", true});
}

// Matches on both name and owner, so an enterprise of the same name that belongs to somebody else
// is not mistaken for the demo one.
std::optional<store::Enterprise> ownedEnterprise(api::ServiceContext& ctx, const store::User& owner, const char* name) {
  for (const auto& entry : ctx.enterprises.enterprisesOf(owner.id))
    if (entry.enterprise.name == name && entry.enterprise.userId == owner.id) return entry.enterprise;
  return std::nullopt;
}

// The partner enterprise, its connection with the demo enterprise with one member shared each
// way (Bruno with the partner, Diego with the demo team, whose chat directory lists him under
// "Zibo Connect"), and a pending invitation for Carla.
void ensurePartner(api::ServiceContext& ctx, const store::Enterprise& demo, const std::vector<store::User>& team,
                   const std::string& password, std::string& hash, DemoData& data) {
  // The account is ensured and listed before the early return below, so the printed list includes
  // Diego on reruns too.
  auto partnerOwner = ensureUser(ctx, kPartnerOwner, password, hash, data.created);
  data.accounts.push_back({store::roleName(kPartnerOwner.role), kPartnerOwner.name, kPartnerOwner.email});
  if (auto partner = ownedEnterprise(ctx, partnerOwner, kPartnerName)) {
    // Databases seeded before Diego was shared get him too.
    if (auto connection = ctx.connections.findBetween(demo.id, partner->id))
      ctx.connections.share(connection->id, partner->id, partnerOwner.id);
    // An existing partner enterprise counts as fully seeded: a connection or invitation removed
    // since then is not made again.
    return;
  }
  // The partner's existence is what a rerun checks, so everything that belongs to it is committed
  // together. Otherwise a run broken off halfway would leave a partner without its connection or
  // invitation, and later runs would take it for complete.
  store::Transaction transaction(ctx.db);
  auto partner = ctx.enterprises.create({kPartnerName, "Empresa parceira de demonstração", "laranja", partnerOwner.id});
  auto connection = ctx.connections.connect(demo.id, partner.id, demo.userId);
  // The second argument is the enterprise that lends the member: the demo enterprise lends Bruno
  // (team[1]), and the next call has the partner lend its owner.
  ctx.connections.share(connection.id, demo.id, team[1].id);
  ctx.connections.share(connection.id, partner.id, partnerOwner.id);
  // The invitation is addressed by e-mail, while the notification below needs Carla's user id;
  // both come from team[2].
  auto invitation = ctx.invitations.create({partner.id, team[2].email, store::Role::Member, partnerOwner.id,
                                           ctx.config.invitationLifetimeSeconds});
  api::notifyInvitation(ctx, invitation.invitation, team[2].id, partner);
  transaction.commit();
  data.created = true;
}

// A week of #geral before today: enough to page through, with day changes, a reply,
// reactions, an attachment, a member joining and a deployment notice from a webhook. It
// counts as read, so the sidebar's unread counts come from today's messages only.
void seedHistory(api::ServiceContext& ctx, std::int64_t chatId, const std::vector<store::User>& users) {
  static constexpr const char* kLines[] = {
      "Alguém revisou o relatório de ontem?",
      "Revisei, ficou **ótimo**.",
      "Vou subir a nova versão à tarde.",
      "Lembrete: a _retrospectiva_ é amanhã.",
      "Os números da semana estão em https://example.com/metricas",
      "Pauta de hoje:\n- clientes novos\n- suporte\n- lançamentos",
      "Combinado!",
      "Alguém pode ajudar com o `deploy`?",
      "Obrigado pela ajuda, pessoal.",
      "Fechei o ticket do cliente.",
  };
  // Used below to place the question, the answer and the deployment notice relative to the end, so
  // they stay near the newest messages when this number changes.
  constexpr int kMessages = 320;
  // One transaction: hundreds of separate commits would slow every fresh start.
  store::Transaction transaction(ctx.db);
  // Messages are half an hour apart from eight days ago. The last slot, 321, lies 160.5 hours
  // after the start and so 31.5 hours before now, which keeps the history older than the greetings
  // seedChats adds next. Raising kMessages to 384 or more would push the closing notice past the
  // present.
  const auto start = store::nowEpochSeconds() - 8 * 24 * 3600;
  auto at = [&](int i) { return store::formatTimestamp(start + static_cast<std::int64_t>(i) * 1800); };
  // Takes the message by value, so filling in chat and time leaves the caller's copy alone.
  // Returns the new id, which the reply, the reactions and the final read mark need.
  // ChatMessageRepository::add opens a Transaction of its own inside the one above, so Transaction
  // has to allow nesting.
  auto add = [&](store::NewMessage message, int i) {
    message.chatId = chatId;
    message.sentAt = at(i);
    return ctx.chatMessages.add(message).message.base.id;
  };

  // A system message carries its content as structured data in `system` and leaves the text unset.
  // It takes slot 0, ahead of the loop, which starts at 1.
  store::NewMessage joined;
  joined.authorId = users[0].id;
  joined.kind = "system";
  joined.system = {{"kind", "member_added"}, {"target", {{"name", users[2].name}}}};
  add(joined, 0);

  // Filled when the loop reaches the question, two rounds before the answer uses it as its parent.
  std::int64_t question = 0;
  std::int64_t last = 0;
  for (int i = 1; i <= kMessages; ++i) {
    // Integer division makes the runs: i = 1 and 2 give users[0], 3 to 5 give users[1], 6 to 8
    // give users[2], and 9 starts over with users[0].
    store::NewMessage message;
    // Runs of two or three by the same person, so that messages group.
    message.authorId = users[static_cast<std::size_t>(i / 3) % users.size()].id;
    // Cycles through the ten lines: i = 1 takes the second, i = 10 the first again.
    message.text = kLines[static_cast<std::size_t>(i) % std::size(kLines)];
    // With 320 messages the question is number 314, written by Carla (314 / 3 = 104, 104 % 3 = 2),
    // and its answer number 316, written by Ana (105 % 3 = 0), so the reply comes from a different
    // person. Check this again if kMessages changes.
    if (i == kMessages - 6) message.text = "Alguém tem a pauta da reunião de sexta?";
    if (i == kMessages - 4) {
      message.parentId = question;
      message.text = "Está em anexo.";
      store::NewMessageFile file;
      file.role = "media";
      file.name = "pauta-da-reuniao.txt";
      file.mimeType = "text/plain";
      // The stored file and the recorded size come from the same string, so they agree; the size
      // is in bytes, not characters.
      const std::string agenda = "Pauta da reunião\n1. Resultados\n2. Próximos passos\n";
      file.size = static_cast<std::int64_t>(agenda.size());
      file.path = ctx.uploads.save("chat-files", "txt", agenda);
      message.files.push_back(file);
    }
    last = add(message, i);
    // The id exists only after add() has run, so it is kept here rather than where the question's
    // text is set.
    if (i == kMessages - 6) question = last;
    if (i == kMessages - 4) {
      // toggleReaction removes a reaction that is already there, so each pair of user and emoji
      // must appear once: a repeated line would undo the first.
      ctx.chatMessages.toggleReaction(last, users[0].id, "👍");
      ctx.chatMessages.toggleReaction(last, users[1].id, "👍");
      ctx.chatMessages.toggleReaction(last, users[1].id, "❤️");
    }
  }

  // Has no author, as it comes from a tool. add() therefore raises the unread count of every
  // participant, which the markRead calls below bring down again.
  store::NewMessage deploy;
  deploy.kind = "webhook";
  deploy.text = "**Deploy concluído** ✅ Versão 2.4.0 publicada em produção";
  deploy.webhook = {{"source", "pipeline"},     {"event", "deploy"},
                    {"type", "release"},        {"status", "success"},
                    {"title", "Deploy concluído"}, {"message", "Versão 2.4.0 publicada em produção"},
                    {"meta", {{"ambiente", "produção"}, {"versao", "2.4.0"}}},
                    {"timestamp", store::formatTimestamp(start + (kMessages + 1) * 1800LL)},
                    {"url", "https://example.com/deploys/240"}};
  // Uses the slot after the loop's last one, the same moment the card's own timestamp names.
  last = add(deploy, kMessages + 1);
  // `last` is now the newest id in the channel, so marking up to it leaves nobody with unread
  // messages from the history. It must happen before seedChats adds today's messages, or those
  // would count as read as well.
  for (const auto& user : users) ctx.chatMessages.markRead(chatId, user.id, last);
  transaction.commit();
}

// Chats that make the sidebar look lived in: every account shares #geral with the others,
// a private channel, direct chats and a few unread messages. Bruno and Carla have no direct
// chat yet, so a newcomer can start one from the directory.
void seedChats(api::ServiceContext& ctx, std::int64_t enterpriseId, const std::vector<store::User>& users) {
  // Names for the positions in `users`; the vector must hold at least these three in kPeople's
  // order.
  const auto& ana = users[0];
  const auto& bruno = users[1];
  const auto& carla = users[2];
  // Any chat found for Ana in this enterprise means the step has run, and nothing below is
  // repeated or repaired.
  if (!ctx.chats.entriesOf(ana.id, enterpriseId, true, false).empty()) return;

  // Creates a channel and adds the others as plain members. The owner is handed to createChannel
  // and is therefore left out of `members`. The returned id is what the messages need.
  auto channel = [&](const char* name, const char* description, const char* visibility, const char* color,
                     const store::User& owner, std::vector<std::int64_t> members) {
    auto chat = ctx.chats.createChannel({enterpriseId, name, description, visibility, color, owner.id});
    for (auto id : members) ctx.chats.addParticipant(chat.id, id, store::ChatRole::Member);
    return chat.id;
  };
  // Leaves sentAt unset, so add() stamps the current time and the message falls after the
  // backdated history.
  auto say = [&](std::int64_t chatId, const store::User& author, const char* text) {
    store::NewMessage message;
    message.chatId = chatId;
    message.authorId = author.id;
    message.text = text;
    ctx.chatMessages.add(message);
  };

  const auto geral = channel("geral", "Avisos e conversas de toda a empresa", "public", "#7c3aed", ana,
                             {bruno.id, carla.id});
  // Comes before the greetings because messages are paged by id, not by time: history inserted
  // later would appear below them.
  seedHistory(ctx, geral, users);
  // add() raises the others' counts and zeroes the author's, so these three lines leave different
  // counts. After Ana's, Bruno and Carla have 1 each; after Bruno's, Ana has 1 and Carla 2; after
  // Carla's, Ana has 2, Bruno 1 and Carla 0.
  say(geral, ana, "Bom dia, pessoal! Bem-vindos ao Zibo.");
  say(geral, bruno, "Bom dia! A reunião de planejamento é às 10h.");
  say(geral, carla, "Combinado, estarei lá.");

  const auto produto = channel("produto", "Ideias e lançamentos", "public", "#0891b2", bruno, {carla.id});
  // Bruno's answer clears his own count, so this channel ends with one unread message for Carla
  // and none for him.
  say(produto, carla, "Subi o protótipo novo para revisão.");
  say(produto, bruno, "Vou olhar ainda hoje.");

  const auto diretoria = channel("diretoria", "Assuntos da gestão", "private", "#dc2626", ana, {bruno.id});
  say(diretoria, ana, "Fechamos o orçamento do trimestre?");

  // Left without messages, so there is an empty channel to look at; its id is not needed.
  channel("suporte", "Dúvidas de clientes", "public", "#16a34a", carla, {ana.id});

  // A channel wired to an outside tool. Its address's secret is thrown away here: an admin
  // sees a new one by regenerating it in the channel's settings.
  const auto deploys = channel("deploys", "Avisos da integração contínua", "public", "#ea580c", ana, {bruno.id, carla.id});
  const auto secret = security::randomToken(32);
  // Stores the secret's SHA-256 and its last four characters, never the secret itself, so it
  // cannot be shown again later.
  auto hook = ctx.webhooks.create({deploys, "CI", security::sha256Hex(secret), secret.substr(secret.size() - 4), ana.id});
  // Builds the card with the webhook payload reader instead of by hand. The reader returns a
  // variant, and nothing is posted unless it holds a card. The lambda dereferences `hook`, so it
  // may be called only after the check below.
  auto postToHook = [&](const nlohmann::json& payload) {
    auto card = api::readWebhookPayload(payload, hook->name);
    if (auto* read = std::get_if<api::WebhookCard>(&card)) {
      store::NewMessage post;
      post.chatId = deploys;
      post.kind = "webhook";
      post.text = read->text;
      post.system = read->system;
      post.webhook = read->card;
      // Ties the card to the webhook it came from; the id is added here, after the payload has
      // been read.
      post.webhook["id"] = hook->id;
      ctx.chatMessages.add(post);
    }
  };
  if (hook) {
    postToHook({{"title", "Deploy da versão 2.4"}, {"status", "success"}, {"message", "Publicada em produção."},
                {"event", "deploy"}, {"meta", {{"branch", "main"}, {"duração", "3 min"}}}});
    postToHook({{"title", "Testes noturnos"}, {"status", "warning"}, {"message", "2 testes instáveis no módulo de relatórios."},
                {"event", "build"}});
  }

  // Both messages come from Bruno, so Ana has two unread ones in this chat.
  const auto anaBruno = ctx.chats.findOrCreateDirect(enterpriseId, ana.id, bruno.id).chat.id;
  say(anaBruno, bruno, "Ana, pode revisar a proposta?");
  say(anaBruno, bruno, "Deixei os comentários no documento.");
  // Carla answers last, which leaves Ana with one unread message and Carla with none.
  const auto anaCarla = ctx.chats.findOrCreateDirect(enterpriseId, ana.id, carla.id).chat.id;
  say(anaCarla, ana, "Carla, tudo certo com o cliente novo?");
  say(anaCarla, carla, "Tudo certo! Já está configurado.");
}

// Carla's scheduled messages, so that the lists are not empty: one waiting in #geral for
// tomorrow at 9h in Brasília, and one in #produto that already went out.
void seedScheduledMessages(api::ServiceContext& ctx, std::int64_t enterpriseId, const std::vector<store::User>& users) {
  const auto& carla = users[2];
  // Any scheduled message by Carla in this enterprise, whether seeded or written by hand, makes
  // the step stand back.
  if (!ctx.scheduledMessages.ofAuthorInEnterprise(carla.id, enterpriseId).empty()) return;
  // Looks only through Carla's own entries and checks the kind too, so that a chat of another kind
  // with the same name is not picked.
  auto channelNamed = [&](const char* name) -> std::optional<store::Chat> {
    for (const auto& entry : ctx.chats.entriesOf(carla.id, enterpriseId, false, false))
      if (entry.chat.kind == "channel" && entry.chat.name == name) return entry.chat;
    return std::nullopt;
  };
  auto geral = channelNamed("geral");
  auto produto = channelNamed("produto");
  // If a channel has been renamed or removed nothing is added, not even for the other one. No
  // trace is left either, so a later run tries again.
  if (!geral || !produto) return;

  constexpr std::int64_t kDay = 24 * 3600;
  constexpr std::int64_t kBrasiliaOffset = -3 * 3600;  // no daylight saving time since 2019
  const auto now = store::nowEpochSeconds();
  // Shifts to local time, cuts to the start of the day and shifts back to UTC. For now = 100000:
  // minus 10800 is 89200, cut to 86400, plus 10800 is 97200, which is 03:00 UTC and midnight in
  // Brasília. Cutting without the shift would pick the wrong day between 00:00 and 03:00 UTC.
  const auto localMidnight = (now + kBrasiliaOffset) / kDay * kDay - kBrasiliaOffset;
  store::Transaction transaction(ctx.db);
  // Tomorrow at nine local time: with the midnight of 97200 from above, 97200 + 86400 + 32400 =
  // 216000, which is 12:00 UTC.
  ctx.scheduledMessages.add({geral->id, carla.id, "Bom dia, pessoal! Lembrete: a retrospectiva começa às 10h.",
                             std::nullopt, nullptr, localMidnight + kDay + 9 * 3600, {}});

  // The time is cut to the full minute, 125 becoming 120. Being due already, the entry must not be
  // committed unsent: it is stored, posted and marked as sent in this one transaction.
  auto sent = ctx.scheduledMessages.add({produto->id, carla.id,
                                         "Subi a versão revisada do protótipo. Comentários até sexta, por favor!",
                                         std::nullopt, nullptr, now / 60 * 60, {}});
  store::NewMessage message;
  message.chatId = produto->id;
  message.authorId = carla.id;
  message.text = sent.text;
  // add() returns the earlier message when chat, author and nonce match, so a nonce derived from
  // the scheduled message's uuid keeps the same entry from being posted twice.
  message.nonce = "scheduled-" + sent.uuid;
  auto added = ctx.chatMessages.add(message);
  // Links the entry to the chat message it became, so it needs the id that add() returned.
  ctx.scheduledMessages.markSent(sent.id, added.message.base.id);
  transaction.commit();
}

// A few notifications in everyone's centre (mentions, a role change, one already read) and
// preferences that show the settings page filled in.
void seedNotifications(api::ServiceContext& ctx, const store::Enterprise& enterprise,
                       const std::vector<store::User>& users) {
  const auto& ana = users[0];
  const auto& bruno = users[1];
  const auto& carla = users[2];
  // Ana's notifications are the marker because ensurePartner has already notified Carla about her
  // invitation; checking Carla's would skip this step on a fresh database.
  if (ctx.notifications.count({ana.id, std::nullopt, store::NotificationBox::All}) > 0) return;
  // Searches Ana's entries by name alone. A channel not found there costs just its own mentions,
  // as the callers below test each result.
  auto chatNamed = [&](const char* name) -> std::optional<store::Chat> {
    for (const auto& entry : ctx.chats.entriesOf(ana.id, enterprise.id, true, false))
      if (entry.chat.name == name) return entry.chat;
    return std::nullopt;
  };
  // Raises the notification directly with the text given; no message with that text is added to
  // the chat, so unread counts do not change.
  auto mention = [&](const store::Chat& chat, const store::User& author, const store::User& mentioned, const char* text) {
    api::notifyMessage(ctx, {enterprise.id, chat.id, chat.kind, chat.name, author.id, author.name, text, {mentioned.id}});
  };
  store::Transaction transaction(ctx.db);
  if (auto geral = chatNamed("geral")) {
    mention(*geral, bruno, ana, "@Ana Dona consegue aprovar o cronograma até sexta?");
    mention(*geral, ana, carla, "@Carla Membro bem-vinda ao time! Qualquer dúvida, é só chamar.");
  }
  if (auto produto = chatNamed("produto")) mention(*produto, carla, bruno, "@Bruno Gerente o protótipo está pronto para revisão.");
  api::notifyRoleChange(ctx, enterprise, bruno.id, store::Role::Manager, ana.name);
  // The id of the notice just made is not at hand, so it is looked up in Bruno's inbox by type.
  // The mention he received above has another type and stays in the inbox unhandled.
  for (const auto& read : ctx.notifications.list({bruno.id, enterprise.id, store::NotificationBox::Inbox}, 0, 50))
    if (read.type == "role_changed") ctx.notifications.markVerified(read.id, bruno.id);
  // Merged into whatever preferences Ana has rather than replacing them.
  ctx.notificationPreferences.merge(ana.id, enterprise.id,
                                    {{"summary_afternoon", true}, {"summary_times", {"09:30"}},
                                     {"dnd_start", "21:00"}, {"dnd_end", "08:00"}, {"dnd_days", {"0"}}});
  transaction.commit();
}

// Environments with every kind of access, and Ana's sidebar: public "Produto" (Carla edits,
// Davi views), private "Financeiro" (Carla is not in it), public "Marketing" (Carla comments);
// Ana keeps "Produto" and "Marketing" in her folder "Times" and "Financeiro" in its subfolder
// "Gestão", and stars "Produto" and "Financeiro".
void seedEnvironments(api::ServiceContext& ctx, std::int64_t enterpriseId, const std::vector<store::User>& users,
                      const store::User& viewer) {
  const auto& ana = users[0];
  const auto& carla = users[2];
  // Any environment in the enterprise, including one made by hand, stops the step.
  if (!ctx.environments.ofEnterprise(enterpriseId).empty()) return;
  // The three environments start with the same columns, copied into each by the lambda below.
  const std::vector<store::NewPipeline> columns = {
      {"Pendente", "#3b82f6", ""}, {"Em progresso", "#22c55e", ""}, {"Concluído", "#ef4444", ""}};
  // Ana is the owner of each, so only Carla and Davi are added as members below.
  auto environment = [&](const char* name, const char* photo, const char* color, const char* permission) {
    return ctx.environments.create({enterpriseId, ana.id, name, photo, color, permission, columns}).id;
  };

  store::Transaction transaction(ctx.db);
  const auto produto = environment("Produto", "🚀", "#2563eb", "public");
  const auto financeiro = environment("Financeiro", "💰", "#16a34a", "private");
  const auto marketing = environment("Marketing", "📣", "#db2777", "public");
  // Covers the three permissions: Carla edits here and comments in "Marketing", Davi views. Nobody
  // is added to the private "Financeiro", so only its owner is attached to it.
  ctx.environments.addMember(produto, carla.id, "edit");
  ctx.environments.addMember(produto, viewer.id, "view");
  ctx.environments.addMember(marketing, carla.id, "comment");

  auto& sidebar = ctx.environmentSidebars;
  // The parent folder comes first, as the subfolder below is created with its id.
  const auto times = sidebar.createFolder({enterpriseId, ana.id, std::nullopt, "Times", "🤝"}).id;
  const auto gestao = sidebar.createFolder({enterpriseId, ana.id, times, "Gestão", "🗂️"}).id;
  sidebar.placeEnvironment(ana.id, produto, times);
  sidebar.placeEnvironment(ana.id, marketing, times);
  sidebar.placeEnvironment(ana.id, financeiro, gestao);
  sidebar.setFavorite(ana.id, produto, true);
  sidebar.setFavorite(ana.id, financeiro, true);
  // The style document names its entries by kind and id: folder 7 is "folder_7" and environment 7
  // is "ambiente_7". The prefixes keep equal ids of the two kinds apart.
  const auto folder = [](std::int64_t id) { return "folder_" + std::to_string(id); };
  const auto environmentKey = [](std::int64_t id) { return "ambiente_" + std::to_string(id); };
  // Both folders have position 0 without clashing, since one is at the top level and the other
  // inside it. "sort" orders the environments within a folder and should list the same ones as the
  // placeEnvironment calls above.
  sidebar.saveStyle(enterpriseId, ana.id,
                    {{folder(times), {{"position", 0}, {"is_open", true},
                                      {"sort", {{environmentKey(produto), 0}, {environmentKey(marketing), 1}}}}},
                     {folder(gestao), {{"position", 0}, {"is_open", false}, {"sort", {{environmentKey(financeiro), 0}}}}}});
  transaction.commit();
}

}  // namespace

// Runs on new and already seeded databases alike. The account list and enterprise details are
// filled in on each run, while `created` is raised only for new accounts and enterprises, not for
// chats or environments added to an existing one.
DemoData ensureDemoData(api::ServiceContext& ctx, const std::string& password) {
  DemoData data;
  data.enterpriseName = kEnterpriseName;

  // Empty means not computed yet; ensureUser fills it on first need and later calls reuse it.
  std::string hash;
  std::vector<store::User> users;
  for (const auto& person : kPeople) {
    users.push_back(ensureUser(ctx, person, password, hash, data.created));
    data.accounts.push_back({store::roleName(person.role), person.name, person.email});
  }

  // Refers into `users`, so nothing may be appended to the vector from here on.
  const auto& owner = users.front();
  auto enterprise = ownedEnterprise(ctx, owner, kEnterpriseName);
  if (!enterprise) {
    enterprise = ctx.enterprises.create({kEnterpriseName, "Empresa de demonstração", "roxo", owner.id});
    // Starts at 1 because the owner was given to create(). `users` was filled in kPeople's order,
    // so one index fits both.
    for (std::size_t i = 1; i < users.size(); ++i)
      ctx.enterprises.addMember(enterprise->id, users[i].id, kPeople[i].role);
    data.created = true;
  }
  data.enterpriseUuid = enterprise->uuid;
  // Kept apart from `users`, so that the message authors and read marks in seedHistory concern the
  // three main accounts only. Account and membership are each checked on their own, so a database
  // seeded without Davi gains him as well.
  auto viewer = ensureUser(ctx, kViewer, password, hash, data.created);
  data.accounts.push_back({store::roleName(kViewer.role), kViewer.name, kViewer.email});
  if (!ctx.enterprises.membership(enterprise->id, viewer.id)) ctx.enterprises.addMember(enterprise->id, viewer.id, kViewer.role);
  ensurePartner(ctx, *enterprise, users, password, hash, data);
  seedChats(ctx, enterprise->id, users);
  seedScheduledMessages(ctx, enterprise->id, users);
  seedNotifications(ctx, *enterprise, users);
  seedEnvironments(ctx, enterprise->id, users, viewer);
  return data;
}

// Writes the summary for a person to read. The password is printed as passed in, so for accounts
// that existed before it may not be the valid one, which the closing line points out.
std::string describeDemoData(const DemoData& data, const std::string& password) {
  std::ostringstream out;
  out << "Demo enterprise \"" << data.enterpriseName << "\" (" << data.enterpriseUuid << ")\n";
  out << "Demo accounts (password: " << password << "):\n";
  // setw applies to the next item only and is repeated for each column, while std::left stays in
  // force. A longer text is not cut; it merely shifts the rest of its line.
  for (const auto& account : data.accounts)
    out << "  " << std::left << std::setw(8) << account.role << ' ' << std::setw(14) << account.name << ' '
        << account.email << '\n';
  out << "Carla has an invitation from \"" << kPartnerName << "\" waiting on the enterprises page; \"" << kPartnerName
      << "\" is connected to \"" << data.enterpriseName << "\": it shares " << kPartnerOwner.name
      << " (under \"Zibo Connect\" in the chat directory) and " << kPeople[1].name << " is shared with it.\n";
  if (!data.created) out << "(already present in this database; their passwords were not changed)\n";
  return out.str();
}

}  // namespace zibo::seed
