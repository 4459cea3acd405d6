/*
 * Makes text blocks for turrets, obstacles and way points, and simple box models to go with such
 * actors. The block builders write a header, the properties in a fixed order and a closing line
 * with the same class and name. The model makers describe each part as two opposite corners;
 * boxPart turns these into faces, and modelOf joins the parts under one material and one enclosing
 * box.
 */
#include "tools/lib/hazardwriter.h"

#include <cmath>
#include <cstring>

#include "tools/lib/blocktext.h"

namespace tools {

namespace {

std::string closing(const char* className, const std::string& name) {
  return std::string("} ") + className + " " + blockQuoted(name) + "\n";
}

// A box of six faces, four vertices each with the face's normal.
SSmbPart boxPart(const std::string& name, CVector lo, CVector hi) {
  SSmbPart part;
  part.name = name;
  std::vector<SVertex> vertices;
  for (int axis = 0; axis < 3; axis++) {
    for (int side = 0; side < 2; side++) {
      // The other two axes follow in cyclic order (axis 1 gives u = 2, v = 0), so u cross v points
      // along the positive axis on every face. The winding below relies on that.
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      float normal[3] = {0, 0, 0};
      normal[axis] = side ? 1.0f : -1.0f;
      // Indexing from x needs x, y and z to lie next to each other in CVector, in that order.
      const float fixed = side ? (&hi.x)[axis] : (&lo.x)[axis];
      // Faces share no vertices, since each corner needs a different normal per face. The starts
      // are 0, 4, 8 up to 20, 24 vertices in all.
      const uint16_t first = uint16_t(vertices.size());
      for (int k = 0; k < 4; k++) {
        // k walks round the face: (0,0), (1,0), (1,1), (0,1). The same pair serves as the texture
        // coordinates, so each face shows the whole texture once.
        const int du = (k == 1 || k == 2) ? 1 : 0, dv = k >= 2 ? 1 : 0;
        float p[3];
        p[axis] = fixed;
        p[u] = du ? (&hi.x)[u] : (&lo.x)[u];
        p[v] = dv ? (&hi.x)[v] : (&lo.x)[v];
        vertices.push_back(SVertex{p[0], p[1], p[2], normal[0], normal[1], normal[2], float(du), float(dv)});
      }
      // Counter-clockwise seen from outside: the u-v order turns with the side.
      if (side)
        part.faces.insert(part.faces.end(), {first, uint16_t(first + 1), uint16_t(first + 2), first,
                                             uint16_t(first + 2), uint16_t(first + 3)});
      else
        part.faces.insert(part.faces.end(), {first, uint16_t(first + 2), uint16_t(first + 1), first,
                                             uint16_t(first + 3), uint16_t(first + 2)});
    }
  }
  part.setVertices(vertices);
  return part;
}

SSmbModel modelOf(std::vector<SSmbPart> parts, const std::string& texture) {
  SSmbModel model;
  CMaterial m;
  m.base.flags = 13;
  // A texture name longer than the field is cut, and the field's last byte is left as CMaterial
  // set it.
  strncpy(m.base.name, texture.c_str(), sizeof m.base.name - 1);
  model.materials = {m};
  model.parts = std::move(parts);
  // Starts from a real part, as a box starting at zero could wrongly take in the origin; so at
  // least one part is required. It reads model.parts because parts has just been moved from.
  model.box = model.parts[0].box;
  for (const SSmbPart& p : model.parts) {
    model.box.min = CVector(std::fmin(model.box.min.x, p.box.min.x), std::fmin(model.box.min.y, p.box.min.y),
                            std::fmin(model.box.min.z, p.box.min.z));
    model.box.max = CVector(std::fmax(model.box.max.x, p.box.max.x), std::fmax(model.box.max.y, p.box.max.y),
                            std::fmax(model.box.max.z, p.box.max.z));
  }
  return model;
}

}  // namespace

std::string buildEnvTurretBlock(const SEnvTurretBlock& t) {
  std::string out = blockHeader("CEnvTurret", t.name, t.x, t.y, t.z, t.heading);
  out += blockLine(blockQuoted(t.modelName), "Model Name");
  out += blockLine(blockNumber(t.alertDistance), "Alert Distance");
  out += blockLine(blockNumber(t.fireRate), "Fire Rate");
  out += blockLine(blockNumber(t.fireOnTime), "Fire On Time");
  out += blockLine(blockNumber(t.fireOffTime), "Fire Off Time");
  out += blockLine(blockNumber(t.hitPoints), "Hit Points");
  out += blockLine(std::to_string(t.type), "type");
  out += blockLine(blockNumber(t.damageStrength), "Damage Strength");
  return out + closing("CEnvTurret", t.name);
}

std::string buildEnvObstacleBlock(const SEnvObstacleBlock& o) {
  std::string out = blockHeader("CEnvObstacle", o.name, o.x, o.y, o.z, o.heading);
  out += blockLine(blockQuoted(o.modelName), "modelName");
  out += blockLine(std::to_string(o.obstacleType), "ObstacleType");
  // Taken from the list itself, so the count matches the pathPoint lines below; an empty list
  // writes 0 and no such lines.
  out += blockLine(std::to_string(o.pathPoints.size()), "numPoints");
  for (const std::string& p : o.pathPoints) out += actorPointerLine(p, "pathPoint");
  out += blockLine(blockNumber(o.speed), "speed");
  out += blockLine(std::to_string(o.randomStart), "randomStart");
  out += blockLine(blockNumber(o.laserOnTime), "laserOnTime");
  out += blockLine(blockNumber(o.laserOffTime), "laserOffTime");
  out += blockLine(blockNumber(o.alertDistance), "alertDistance");
  out += blockLine(blockNumber(o.hitpoints), "hitpoints");
  out += actorPointerLine(o.targetActor, "targetActor");
  out += blockLine(blockNumber(o.damageStrength), "damageStrength");
  return out + closing("CEnvObstacle", o.name);
}

std::string buildWayPointBlock(const std::string& name, float x, float y, float z) {
  // A way point has no properties, so the closing line follows the header at once, with heading 0.
  return blockHeader("CWayPoint", name, x, y, z, 0) + closing("CWayPoint", name);
}

SSmbModel makeDroneModel(const std::string& texture) {
  // The fins start at x = -0.5 and 0.5, flush with the body's sides. The model box becomes -1.2 to
  // 1.2 in x, while y and z come from the body.
  return modelOf({boxPart("body", CVector(-0.5f, -0.4f, -0.6f), CVector(0.5f, 0.4f, 0.6f)),
                  boxPart("finL", CVector(-1.2f, -0.05f, -0.3f), CVector(-0.5f, 0.05f, 0.3f)),
                  boxPart("finR", CVector(0.5f, -0.05f, -0.3f), CVector(1.2f, 0.05f, 0.3f))},
                 texture);
}

SSmbModel makeTurretModel(const std::string& intactName, const std::string& brokenName, const std::string& texture) {
  // Both barrel parts stand on the base's top at y = 0.3 and occupy the same place, the broken one
  // ending at z = 0.9 and the intact one at 2.0. The caller names them, and the model box covers
  // both, so it does not depend on which is shown.
  return modelOf({boxPart("base", CVector(-0.8f, -0.8f, -0.8f), CVector(0.8f, 0.3f, 0.8f)),
                  boxPart(intactName, CVector(-0.2f, 0.3f, -0.2f), CVector(0.2f, 0.7f, 2.0f)),
                  boxPart(brokenName, CVector(-0.3f, 0.3f, -0.3f), CVector(0.3f, 0.45f, 0.9f))},
                 texture);
}

SSmbModel makeFlashModel(const std::string& texture) {
  // The box begins at z = 0, which puts the model's origin at the centre of its back face and lets
  // it extend forward along z.
  return modelOf({boxPart("flash", CVector(-0.3f, -0.3f, 0), CVector(0.3f, 0.3f, 0.6f))}, texture);
}

}  // namespace tools
