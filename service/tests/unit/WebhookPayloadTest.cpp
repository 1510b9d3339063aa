#include "api/chats/WebhookPayload.h"

#include <gtest/gtest.h>

using namespace zibo::api;
using nlohmann::json;

namespace {

WebhookCard cardOf(const json& body, std::optional<std::string> source = std::nullopt) {
  auto read = readWebhookPayload(body, source);
  if (auto* problem = std::get_if<WebhookPayloadError>(&read)) {
    ADD_FAILURE() << problem->message;
    return {};
  }
  return std::get<WebhookCard>(read);
}

}  // namespace

TEST(WebhookPayload, MakesTheCardAndItsSearchableText) {
  auto read = cardOf({{"title", "Deploy"},
                      {"status", "SUCCESS"},
                      {"message", "Versão 1.2 publicada"},
                      {"source", "CI"},
                      {"event", "deploy"},
                      {"url", "https://ci.example/runs/1"},
                      {"timestamp", "2026-01-02T10:00:00Z"}});
  EXPECT_EQ(read.card["title"], "Deploy");
  EXPECT_EQ(read.card["status"], "success");
  EXPECT_EQ(read.card["url"], "https://ci.example/runs/1");
  EXPECT_EQ(read.text, "**Deploy** ✅ Versão 1.2 publicada");
  EXPECT_EQ(read.system["kind"], "webhook");
  EXPECT_EQ(read.system["webhook_source"], "CI");
  EXPECT_EQ(read.system["webhook_type"], "unknown");
}

TEST(WebhookPayload, TakesTextOrContentAsTheMessageAndNamesTheSource) {
  auto slackStyle = cardOf({{"text", "olá"}}, std::string("Monitor"));
  EXPECT_EQ(slackStyle.card["message"], "olá");
  EXPECT_EQ(slackStyle.card["source"], "Monitor");
  EXPECT_EQ(cardOf({{"content", "oi"}}).card["message"], "oi");
}

TEST(WebhookPayload, KeepsOtherFieldsAsMetaAndBoundsThem) {
  json body = {{"title", "Build"}, {"branch", "main"}, {"build", {{"n", 12}}}, {"ok", true}, {"meta", {{"author", "ana"}}}};
  const auto meta = cardOf(body).card["meta"];
  EXPECT_EQ(meta, json({{"author", "ana"}, {"branch", "main"}, {"build", {{"n", 12}}}, {"ok", true}}));

  for (int i = 0; i < 50; ++i) body["extra" + std::to_string(i)] = i;
  EXPECT_EQ(cardOf(body).card["meta"].size(), 30u);
}

TEST(WebhookPayload, NeverPassesMarkupOrScriptAddressesAlong) {
  auto read = cardOf({{"title", "**x** <b>bold</b>"},
                      {"message", "line\x01one\nline two"},
                      {"url", "javascript:alert(1)"}});
  EXPECT_FALSE(read.card.contains("url"));
  // Texts are kept as typed (the client shows them as text); bold marks cannot end the title's run.
  EXPECT_EQ(read.card["title"], "**x** <b>bold</b>");
  EXPECT_EQ(read.text, "**x <b>bold</b>** lineone\nline two");

  for (const char* url : {"data:text/html,x", "//evil.example", "https://", "http:///x", "ftp://x.example"})
    EXPECT_FALSE(cardOf({{"title", "t"}, {"url", url}}).card.contains("url")) << url;
  EXPECT_EQ(cardOf({{"title", "t"}, {"url", "HTTP://ok.example/a"}}).card["url"], "HTTP://ok.example/a");
}

TEST(WebhookPayload, CutsLongTexts) {
  auto read = cardOf({{"title", std::string(500, 't')}, {"message", std::string(10000, 'm')}});
  EXPECT_EQ(read.card["title"].get<std::string>().size(), 199u + std::string("…").size());
  EXPECT_LE(read.card["message"].get<std::string>().size(), 4003u);
}

TEST(WebhookPayload, RefusesPayloadsWithNothingToShow) {
  for (const json& body : {json::object(), json({{"title", "   "}}), json({{"status", "error"}}), json::array()})
    EXPECT_TRUE(std::holds_alternative<WebhookPayloadError>(readWebhookPayload(body, std::nullopt))) << body.dump();
}
