/*
 * Checks a settings store held in memory, where a value is found by application, section and key.
 * It covers the fallback to the caller's default, the replacing of values, and reads and writes
 * that fail on demand.
 */
#include "host/doubles/memory_settings_store.h"

#include <gtest/gtest.h>

#include "plugin/platform_error.h"

namespace vesk {
namespace {

constexpr const char* kApp = "Korvath Communication Parser";

TEST(MemorySettingsStoreTest, MissingKeySectionOrApplicationGivesTheDefault) {
  MemorySettingsStore store;
  store.Write(kApp, "Mage", "TellGag", "1");
  EXPECT_EQ(store.Read(kApp, "Mage", "TellGag", "0"), "1");
  // Each of these reads misses at another level: the key, then the section, then the application.
  EXPECT_EQ(store.Read(kApp, "Mage", "SayGag", "d"), "d");
  EXPECT_EQ(store.Read(kApp, "Warrior", "TellGag", "d"), "d");
  EXPECT_EQ(store.Read("Other", "Mage", "TellGag", "d"), "d");
}

TEST(MemorySettingsStoreTest, PresentKeyWithAnEmptyValueIsPresent) {
  MemorySettingsStore store;
  store.Put(kApp, "Mage", "LogToDirectory", "");
  // The default stands in for a missing key only, not for an empty value.
  EXPECT_EQ(store.Read(kApp, "Mage", "LogToDirectory", "C:\\logs\\"), "");
}

TEST(MemorySettingsStoreTest, WriteReplacesAndListsTheContent) {
  MemorySettingsStore store;
  store.Write(kApp, "Mage", "TellGag", "1");
  store.Write(kApp, "Mage", "TellGag", "0");
  // An empty section name is a section of its own and does not touch "Mage".
  store.Write(kApp, "", "TellGag", "1");
  store.Write("Other", "S", "K", "V");
  EXPECT_EQ(store.SectionsOf(kApp), (MemorySettingsStore::Application{
                                        {"", {{"TellGag", "1"}}}, {"Mage", {{"TellGag", "0"}}}}));
  EXPECT_EQ(store.content().size(), 2U);
  EXPECT_TRUE(store.SectionsOf("Nobody").empty());
}

TEST(MemorySettingsStoreTest, FailsReadsOrWritesWhenTold) {
  MemorySettingsStore store;
  store.Put(kApp, "Mage", "TellGag", "1");
  store.FailReads(true);
  // The error is thrown although the value exists and a default is given.
  EXPECT_THROW(store.Read(kApp, "Mage", "TellGag", "0"), SettingsStoreError);
  store.Write(kApp, "Mage", "SayGag", "1");  // writes still work
  store.FailReads(false);
  store.FailWrites(true);
  EXPECT_THROW(store.Write(kApp, "Mage", "TellGag", "0"), SettingsStoreError);
  store.Put(kApp, "Mage", "YellGag", "1");  // Put is the script's own, it never fails
  // The refused write left the earlier value in place, and reads work while writes are failing.
  EXPECT_EQ(store.Read(kApp, "Mage", "TellGag", "0"), "1");
  EXPECT_EQ(store.Read(kApp, "Mage", "SayGag", "0"), "1");
}

}  // namespace
}  // namespace vesk
