// The game's pod manager: the pods it mounts by default.
#pragma once

#include "engine/base/pod.h"

class COrvexPod : public CPod {
 public:
  COrvexPod();
  ~COrvexPod() override;
  void mountDefaultPodFiles() override;
};

extern COrvexPod gPod;
