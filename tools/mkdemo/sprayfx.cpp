/*
 * Turns a few spray settings into effect text and, as a separate step, stores such text in the
 * common pod.
 */
#include "tools/mkdemo/sprayfx.h"

#include <cstdint>
#include <vector>

#include "tools/lib/fxwriter.h"
#include "tools/mkdemo/pods.h"

// Colour needs three numbers, as a leading one is prefixed here: "255 200 80" starts as "255 255
// 200 80" and ends as "0 255 200 80", so the sprites fade without changing hue.
std::string sprayFx(const std::string& name, const std::string& texture, const std::string& colour, float rate,
                    float speed, float life, const SSprayShape& shape) {
  tools::CFxKeyText fx;
  fx.comment(name);
  fx.version(2).numSystems(1);
  fx.system({{"Name", name},
             {"TextureFilename", texture},
             {"ShapeType", "0"},
             {"Direction", shape.direction},
             {"EmitAngles", shape.emitAngles},
             {"Rate", std::to_string(rate)},
             {"Speed", std::to_string(speed)},
             {"Life", std::to_string(life)},
             {"StartSize", shape.startSize},
             {"EndSize", shape.endSize},
             {"StartColor", "255 " + colour},
             {"EndColor", "0 " + colour},
             {"BlendMode", "1"}});
  return fx.text();
}

void addDemoEffectFile(const std::string& file, const std::string& text) {
  // Stores the characters alone, without a terminating zero.
  addDemoPodFile("COMMON.POD", "data\\" + file, std::vector<uint8_t>(text.begin(), text.end()));
}
