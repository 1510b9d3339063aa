#pragma once
// The e-mails that invite someone: to join an enterprise (with the link's token, which exists
// only in the e-mail) and to connect two enterprises.
#include "api/ServiceContext.h"

namespace zibo::api {

void sendEnterpriseInvitationMail(ServiceContext& ctx, const store::Invitation& invitation, const std::string& token,
                                  const store::Enterprise& enterprise);
void sendConnectionInvitationMail(ServiceContext& ctx, const store::ConnectionInvite& invite,
                                  const store::Enterprise& sender);

}  // namespace zibo::api
