/*
 * Exercises SourceRegistry through its public methods, with made-up paths and stamps written as
 * {size, modified}. The registry takes stamps as given, so the files need not exist. The cases
 * cover version identity, unit ownership, the JSON round trip and the bound.
 */
#include "sources/source_registry.hpp"

#include <gtest/gtest.h>

namespace orvalen {
namespace {

const std::filesystem::path kPlan = "/home/anna/plan.pdf";

TEST(SourceRegistry, KeepsOneEntryPerVersionOfAFile) {
  SourceRegistry registry;
  const SourceFile& first = registry.add(kPlan, {10, 1000}, FileOrigin::Drop, "", "a1", 1);
  EXPECT_EQ(first.id, "a1");
  // The same version again, from another way in: the same entry.
  EXPECT_EQ(registry.add(kPlan, {10, 1000}, FileOrigin::Chooser, "", "a2", 2).id, "a1");
  // Changed since: a version of its own, and both are kept, oldest first.
  EXPECT_EQ(registry.add(kPlan, {12, 2000}, FileOrigin::Watched, "f", "a3", 3).id, "a3");
  const auto versions = registry.versionsOf(kPlan);
  // Three adds leave two versions: the id a2 was offered but not used.
  ASSERT_EQ(versions.size(), 2u);
  EXPECT_EQ(versions[0]->id, "a1");
  EXPECT_EQ(versions[1]->id, "a3");
  EXPECT_EQ(versions[1]->folder, "f");
  EXPECT_TRUE(registry.versionsOf("/home/anna/other.pdf").empty());
}

TEST(SourceRegistry, FindsTheVersionAUnitCameFrom) {
  SourceRegistry registry;
  registry.add(kPlan, {10, 1000}, FileOrigin::Drop, "", "old", 1);
  registry.add(kPlan, {12, 2000}, FileOrigin::Drop, "", "new", 2);
  registry.attachUnits("old", {"u1", "u2"});
  registry.attachUnits("new", {"u2", "u3"});
  // No entry has this id, so the call changes nothing and u9 stays without an owner.
  registry.attachUnits("missing", {"u9"});
  EXPECT_EQ(registry.findByUnit("u1")->id, "old");
  // A unit committed again from the new version belongs to it alone.
  EXPECT_EQ(registry.findByUnit("u2")->id, "new");
  EXPECT_EQ(registry.find("old")->units, std::vector<std::string>{"u1"});
  EXPECT_EQ(registry.findByUnit("u9"), nullptr);
}

TEST(SourceRegistry, ComesBackFromItsJsonAndSkipsDamagedRecords) {
  SourceRegistry registry;
  registry.add(kPlan, {10, 1000}, FileOrigin::Watched, "f1", "a1", 5);
  registry.setDigest("a1", "abcd");
  registry.attachUnits("a1", {"u1"});
  Json stored = registry.toJson();
  // Lacks path, origin, size and modified, so the presence test rejects it.
  stored.push_back({{"id", "broken"}});
  // Has every required member, but its origin matches no known name.
  stored.push_back(
      {{"id", "b"}, {"path", "/x.pdf"}, {"origin", "unknown"}, {"size", 1}, {"modified", 1}});
  stored.push_back("not a record");

  const SourceRegistry loaded = SourceRegistry::fromJson(stored);
  EXPECT_EQ(loaded.size(), 1u);
  // The unit links are not stored on their own; finding u1 shows they were rebuilt from the
  // record's units.
  const SourceFile* file = loaded.findByUnit("u1");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->path, kPlan);
  EXPECT_EQ(file->stamp, (FileStamp{10, 1000}));
  EXPECT_EQ(file->digest, "abcd");
  EXPECT_EQ(file->origin, FileOrigin::Watched);
  EXPECT_EQ(file->folder, "f1");
  EXPECT_EQ(file->name(), "plan.pdf");
  EXPECT_EQ(SourceRegistry::fromJson(Json("nothing")).size(), 0u);
}

TEST(SourceRegistry, ForgetsTheOldestBeyondItsBound) {
  SourceRegistry registry;
  // The loop includes kMaxSourceFiles itself, so 20001 files are added and one, id0 with the
  // lowest time, has to go.
  for (std::size_t i = 0; i <= kMaxSourceFiles; ++i) {
    const std::string id = "id" + std::to_string(i);
    // Equal stamps do not merge these entries, because versions are compared within one path only.
    registry.add("/f/" + std::to_string(i) + ".pdf", {1, 1}, FileOrigin::Drop, "", id,
                 static_cast<std::int64_t>(i));
    // Gives the entry that will be forgotten a unit, to show that its link goes too.
    if (i == 0) registry.attachUnits(id, {"first-unit"});
  }
  EXPECT_EQ(registry.size(), kMaxSourceFiles);
  EXPECT_EQ(registry.find("id0"), nullptr);
  EXPECT_EQ(registry.findByUnit("first-unit"), nullptr);
  EXPECT_TRUE(registry.versionsOf("/f/0.pdf").empty());
  EXPECT_NE(registry.find("id1"), nullptr);
}

}  // namespace
}  // namespace orvalen
