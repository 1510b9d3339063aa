/** Realtime channel names; ids are the records' numeric ids. */
type Id = number | string;

export const channelNames = {
  enterprise: (enterpriseId: Id) => `private-enterprise.${enterpriseId}`,
  enterpriseUser: (enterpriseId: Id, userId: Id) => `private-enterprise.${enterpriseId}.user.${userId}`,
  user: (userId: Id) => `private-user.${userId}`,
  presence: (enterpriseId: Id) => `presence-enterprise.${enterpriseId}`,
  environment: (enterpriseId: Id, environmentId: Id) => `private-enterprise.${enterpriseId}.environment.${environmentId}`,
  whatsAppConversation: (enterpriseId: Id, conversationId: Id) => `private-enterprise.${enterpriseId}.wp.${conversationId}`,
};
