#pragma once
// `zibo-service publish-release`: records a desktop release in the service's database, so that
// installed apps are offered it. The release manager signs the archive first (minisign).
#include <iosfwd>
#include <string>
#include <vector>

namespace zibo::api {

// Runs the command with the arguments after "publish-release"; returns the exit status.
int runPublishRelease(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace zibo::api
