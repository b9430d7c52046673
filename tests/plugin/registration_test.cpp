/*
 * Checks what the plugin tells its host about itself: the registration answers, the command file
 * and the absence of menu entries. Every test builds its own PluginHarness and calls the plugin
 * through it. Answers come back through reference arguments, which are filled beforehand where a
 * written value must be told from an untouched one.
 */
#include <gtest/gtest.h>

#include "support/plugin_harness.h"

namespace vesk {
namespace {

TEST(RegistrationTest, AnswersTheSameEveryTime) {
  PluginHarness harness;
  for (int call = 0; call < 2; ++call) {
    // help starts as "x" so that the check for "" proves the call overwrites it.
    std::string name, company, description, version, help = "x";
    bool load = false;
    harness.plugin->IzMUDPlugin_Register(name, company, description, version, help, load);
    EXPECT_EQ(name, "Korvath Communication Parser");
    EXPECT_FALSE(company.empty());
    EXPECT_EQ(description,
              "Parses Korvath communications channels (gagging and/or capturing to a separate "
              "window) without residue in the MUD output.");
    EXPECT_EQ(version, "1.3.1");
    EXPECT_EQ(help, "");
    EXPECT_TRUE(load);
  }
  EXPECT_EQ(harness.plugin->IzMUDPlugin_Version(), 1);
  EXPECT_EQ(harness.plugin->IzMUDPlugin_SaveSettings(), "");
  EXPECT_FALSE(harness.plugin->IzMUDPlugin_CanCapture());
  EXPECT_EQ(harness.plugin->IzMUDPlugin_plugFunction(1, 90576, "x", "y"), "");
}

TEST(RegistrationTest, NamesTheCommandFile) {
  PluginHarness harness;
  std::string file;
  std::int32_t version = 0;
  harness.plugin->IzMUDPlugin_AddCommands(file, version);
  EXPECT_EQ(file, "Vesk.dat");
  EXPECT_EQ(version, 1);
}

TEST(RegistrationTest, AddsNoMenuEntry) {
  PluginHarness harness;
  // No index, whether negative, zero or large, may change the three preset outputs.
  for (const std::int32_t index : {-1, 0, 1, 99}) {
    std::string caption = "c", help = "h";
    std::int32_t id = 42;
    harness.plugin->IzMUDPlugin_AddMenu(index, caption, help, id, 3);
    EXPECT_EQ(caption, "c");
    EXPECT_EQ(help, "h");
    EXPECT_EQ(id, 42);
  }
  EXPECT_TRUE(harness.TakeLog().empty());
}

}  // namespace
}  // namespace vesk
