#include "updater/updater_config.hpp"

#include "core/json.hpp"
#include "updater/update_url.hpp"

namespace orvalen {
namespace {

Result<std::vector<std::string>> texts(const Json& list, const std::string& name) {
  using Answer = Result<std::vector<std::string>>;
  if (!list.is_array())
    return Answer::failure(ErrorKind::InvalidArgument,
                           "updater: \"" + name + "\" must be a list of strings");
  std::vector<std::string> values;
  for (const Json& value : list) {
    if (!value.is_string()) {
      return Answer::failure(ErrorKind::InvalidArgument,
                             "updater: \"" + name + "\" must be a list of strings");
    }
    values.push_back(value.get<std::string>());
  }
  return values;
}

}  // namespace

Result<UpdaterConfig> parseUpdaterConfig(const Json& entry) {
  using Answer = Result<UpdaterConfig>;
  UpdaterConfig config;
  if (entry.is_null()) return config;
  if (!entry.is_object())
    return Answer::failure(ErrorKind::InvalidArgument,
                           "updater: the configuration must be an object");

  if (const Json* endpoints = presentMember(entry, "endpoints")) {
    auto list = ORVALEN_TRY(texts(*endpoints, "endpoints"));
    for (const std::string& endpoint : list) {
      if (!usesHttps(endpoint)) {
        return Answer::failure(ErrorKind::InvalidArgument,
                               "updater: the endpoint \"" + endpoint +
                                   "\" does not use https; only https endpoints are allowed");
      }
    }
    config.endpoints = std::move(list);
  }
  if (const Json* key = presentMember(entry, "pubkey")) {
    if (!key->is_string())
      return Answer::failure(ErrorKind::InvalidArgument, "updater: \"pubkey\" must be a string");
    config.publicKey = key->get<std::string>();
  }
  if (const Json* windows = presentMember(entry, "windows")) {
    if (!windows->is_object())
      return Answer::failure(ErrorKind::InvalidArgument, "updater: \"windows\" must be an object");
    if (const Json* mode = presentMember(*windows, "installMode")) {
      if (!mode->is_string())
        return Answer::failure(ErrorKind::InvalidArgument,
                               "updater: \"installMode\" must be a string");
      auto parsed = parseInstallMode(mode->get<std::string>());
      if (!parsed) return Answer::failure(ErrorKind::InvalidArgument, "updater: " + parsed.error());
      config.installMode = parsed.value();
    }
    if (const Json* extra = presentMember(*windows, "installerArgs")) {
      config.installerArguments = ORVALEN_TRY(texts(*extra, "installerArgs"));
    }
  }
  return config;
}

}  // namespace orvalen
