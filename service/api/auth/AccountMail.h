#pragma once
// The account e-mails: verification (a 6-digit code and a sign-in link) and
// password reset (a single-use link). Codes are stored hashed and e-mailed in clear.
#include "api/ServiceContext.h"

namespace zibo::api {

// "en" for English, anything else Portuguese. The new codes are kept only when the
// e-mail was written; a failure throws and leaves the earlier codes in place.
void sendVerificationMail(ServiceContext& ctx, const store::User& user, const std::string& lang);
void sendPasswordResetMail(ServiceContext& ctx, const store::User& user, const std::string& lang);

}  // namespace zibo::api
