// The links start-up makes: after linkLayers, as the program calls it, no entry that a lower layer
// reads is left at its do-nothing default unless the link list says why. Run in a child process,
// from a fresh program's state, so the links made here stay out of the other tests.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/sound/soundworld.h"
#include "core/startup/layerlinks.h"
#include "core/startup/linklist.h"
#include "core/state/services.h"

namespace {

// The entries of one table, as bytes.
size_t listedBytes(const char* table) {
  int count = 0;
  const SLayerLink* links = layerLinks(&count);
  size_t bytes = 0;
  for (int i = 0; i < count; i++)
    if (!strcmp(links[i].table, table)) bytes += links[i].size;
  return bytes;
}

// What start-up left wrong, one line an entry; empty when every entry is as the list says.
std::string unfilledAfterStartUp() {
  idleLayerLinks();
  linkLayers();
  int count = 0;
  const SLayerLink* links = layerLinks(&count);
  std::string wrong;
  for (int i = 0; i < count; i++) {
    const SLayerLink& l = links[i];
    const std::string name = std::string(l.table) + (l.name[0] ? "." : "") + l.name;
    switch (l.fill) {
      case ELinkFill::kAtStartUp:
        if (isLinkIdle(l)) wrong += name + " still does nothing\n";
        break;
      case ELinkFill::kOwnAnswer:
        if (isLinkIdle(l)) wrong += name + " holds no answer\n";
        break;
      case ELinkFill::kLaterStep:
      case ELinkFill::kEmptyOnPurpose:
        if (!l.why || !l.why[0]) wrong += name + " gives no reason\n";
        break;
    }
  }
  return wrong;
}

TEST(LayerLinks, TheListCoversTheServicesRecordAndTheSoundWorldWhole) {
  EXPECT_EQ(listedBytes("gCoreServices"), sizeof(SCoreServices));
  // The hero's position, time step and room type are the sound layer's own answers.
  EXPECT_EQ(listedBytes("gSoundWorld"), sizeof(SSoundWorld));
}

TEST(LayerLinksDeathTest, StartUpFillsEveryEntryTheListDoesNotExcuse) {
  EXPECT_EXIT(
      {
        const std::string wrong = unfilledAfterStartUp();
        fputs(wrong.c_str(), stderr);
        fputs("links checked\n", stderr);
        fflush(stderr);
        _exit(wrong.empty() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "links checked");
}

}  // namespace
