/** Query keys of the chat directory: each begins with its resource word, then the ids. */
type Id = number | string | null | undefined;

export const chatKeys = {
  list: (enterpriseId: Id) => ["chats", enterpriseId] as const,
  directories: (enterpriseId: Id) => ["chat-directories", enterpriseId] as const,
  detail: (chatId: Id) => ["chat", String(chatId)] as const,
  members: (enterpriseId: Id) => ["chat-people", enterpriseId] as const,
  environmentChat: (environmentId: Id) => ["environment-chat", String(environmentId)] as const,
};
