#include "updater/update_manifest.hpp"

#include "core/bounded_json.hpp"
#include "updater/rfc3339.hpp"
#include "updater/update_url.hpp"

namespace orvalen {
namespace {

Result<std::optional<std::string>> optionalText(const Json& object, const char* name) {
  const Json* value = presentMember(object, name);
  if (value == nullptr) return std::optional<std::string>();
  if (!value->is_string()) {
    return Result<std::optional<std::string>>::failure(
        ErrorKind::InvalidData, std::string("\"") + name + "\" ist kein Text");
  }
  return std::optional<std::string>(value->get<std::string>());
}

// "url" and "signature" of the object; `where` names it in the error text.
Result<PlatformEntry> readEntry(const Json& object, const std::string& where) {
  if (!object.is_object())
    return Result<PlatformEntry>::failure(ErrorKind::InvalidData, where + " ist kein Objekt");
  PlatformEntry entry;
  for (const auto& [name, target] :
       {std::pair{"url", &entry.url}, {"signature", &entry.signature}}) {
    const Json* value = presentMember(object, name);
    if (value == nullptr) {
      return Result<PlatformEntry>::failure(ErrorKind::InvalidData,
                                            where + ": \"" + name + "\" fehlt");
    }
    if (!value->is_string()) {
      return Result<PlatformEntry>::failure(ErrorKind::InvalidData,
                                            where + ": \"" + name + "\" ist kein Text");
    }
    *target = value->get<std::string>();
  }
  if (!isValidUrl(entry.url)) {
    return Result<PlatformEntry>::failure(ErrorKind::InvalidData,
                                          where + ": \"" + entry.url + "\" ist keine gültige URL");
  }
  return entry;
}

}  // namespace

Result<UpdateManifest> parseUpdateManifest(const Json& json) {
  using Parsed = Result<UpdateManifest>;
  if (!json.is_object())
    return Parsed::failure(ErrorKind::InvalidData, "die Update-Beschreibung ist kein JSON-Objekt");
  UpdateManifest manifest;
  manifest.raw = json;

  const Json* version = presentMember(json, "version");
  if (version == nullptr) version = presentMember(json, "name");
  if (version == nullptr) return Parsed::failure(ErrorKind::InvalidData, "\"version\" fehlt");
  if (!version->is_string())
    return Parsed::failure(ErrorKind::InvalidData, "\"version\" ist kein Text");
  std::string_view versionText = version->get_ref<const std::string&>();
  while (!versionText.empty() && versionText.front() == 'v') versionText.remove_prefix(1);
  manifest.version = ORVALEN_TRY(parseSemVer(versionText));
  manifest.notes = ORVALEN_TRY(optionalText(json, "notes"));
  const auto date = ORVALEN_TRY(optionalText(json, "pub_date"));
  if (date) {
    manifest.date = ORVALEN_TRY(normaliseRfc3339(*date));
  }

  if (const Json* platforms = presentMember(json, "platforms")) {
    if (!platforms->is_object())
      return Parsed::failure(ErrorKind::InvalidData, "\"platforms\" ist kein Objekt");
    std::map<std::string, PlatformEntry> entries;
    for (const auto& [key, value] : platforms->items()) {
      auto entry = ORVALEN_TRY(readEntry(value, "\"platforms\" / \"" + key + "\""));
      entries.emplace(key, std::move(entry));
    }
    manifest.platforms = std::move(entries);
  } else {
    manifest.everyPlatform = ORVALEN_TRY(readEntry(json, "ohne \"platforms\""));
  }
  return manifest;
}

Result<UpdateManifest> readUpdateManifest(std::string_view text) {
  const auto json = ORVALEN_TRY(parseBoundedJson(text));
  return parseUpdateManifest(json);
}

std::vector<std::string> platformKeys(const UpdateIdentity& identity,
                                      const std::optional<std::string>& target) {
  if (target) return {*target};
  const std::string base = identity.os + "-" + identity.arch;
  if (identity.packageKind.empty()) return {base};
  return {base + "-" + identity.packageKind, base};
}

Result<PlatformEntry> choosePlatform(const UpdateManifest& manifest,
                                     const std::vector<std::string>& keys) {
  if (!manifest.platforms) return *manifest.everyPlatform;
  for (const std::string& key : keys) {
    if (const auto it = manifest.platforms->find(key); it != manifest.platforms->end()) {
      return it->second;
    }
  }
  std::string wanted;
  for (const std::string& key : keys) wanted += (wanted.empty() ? "" : ", ") + key;
  return Result<PlatformEntry>::failure(
      ErrorKind::NotFound,
      "Die Update-Beschreibung enthält kein Paket für diese Plattform (gesucht: " + wanted + ")");
}

}  // namespace orvalen
