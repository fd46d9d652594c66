// The key names a recording writes: each reads back as its key.
#include <gtest/gtest.h>

#include "script.h"

namespace vlmr {
namespace {

TEST(KeyName, EveryKeyReadsBackAsItself) {
  for (int vk = 1; vk <= 254; ++vk) {
    EXPECT_EQ(key_code(key_name(vk)), vk) << vk << " named '" << key_name(vk) << "'";
  }
  const struct {
    int vk;
    const char* name;
  } named[] = {{'W', "W"},
               {'7', "7"},
               {VK_F12, "F12"},
               {VK_ESCAPE, "Escape"},
               {VK_RETURN, "Return"},
               {VK_CONTROL, "Control"},
               {VK_BACK, "Backspace"},
               {7, "07"},
               {VK_F12 + 1, "124"}};
  for (const auto& k : named) EXPECT_EQ(key_name(k.vk), k.name) << k.vk;
}

}  // namespace
}  // namespace vlmr
