// A character's three draw passes through a recording drawing layer: out of view nothing is
// drawn; the developer capsule's colours with and without collision, its contact triangle and
// lines; no overlay into a texture; the destination marker of the character under study.
#include "core/creatures/beast.h"
#include "core/game/game.h"
#include "herodrawfixture.h"

namespace herodrawtest {

class CharacterDraw : public HeroDraw {
 protected:
  void placeCharacter(CCharacter& c, const CVector& at) {
    c.createStatus = CREATE_ACTIVE;
    c.model.setModelName("hero");
    c.model.preCache();
    const CBoundingBox3D box{{-1, 0, -1}, {1, 4, 1}};
    c.setBounds(&box);
    c.position = at;
    c.orientation = CEulerAngles{0, 0, 0};
    c.updateMatrix();
    c.radius = 1.0f;
    c.height = 4.0f;
  }
};

TEST_F(CharacterDraw, OutOfViewNothingIsDrawnInEitherPass) {
  CCharacter c;
  placeCharacter(c, CVector(0, 0, -30));  // behind the camera
  gGame.showDebugShapes = 1;
  EXPECT_EQ(c.render(), 0);
  c.renderSecondPass();
  EXPECT_TRUE(gDraws.empty());

  placeCharacter(c, CVector(0, 0, 0));
  EXPECT_EQ(c.render(), 1);
  EXPECT_EQ(drawsOf("skin").size(), 1u);
  EXPECT_EQ(c.renderThirdPass(), 1);
}

TEST_F(CharacterDraw, CapsuleColoursContactTriangleAndLines) {
  struct SCase {
    bool noCollision;
    int contacts;
    uint32_t sphere;
    size_t lines;
  };
  for (const SCase& t : {SCase{false, 0, 0x4000ff00, 1}, SCase{true, 1, 0x100000ff, 1}, SCase{false, 2, 0x4000ff00, 2}}) {
    CCharacter c;
    placeCharacter(c, CVector(0, 0, 0));
    gGame.showDebugShapes = 1;
    c.noCollision = t.noCollision;
    c.contactCount = t.contacts;
    c.contactInfo[0] = {{CVector(0, 0, 1), CVector(1, 0, 1), CVector(0, 1, 1)}};
    c.contactNormal[0] = CVector(0, 0, -1);
    c.attemptedMove[1] = CVector(0, 0, 5);
    gDraws.clear();
    c.render();
    const std::vector<SDraw> tris = drawsOf("tris");
    ASSERT_EQ(tris.size(), 3u) << "two spheres and the triangle";
    EXPECT_EQ(tris[0].colour, t.sphere);
    EXPECT_EQ(tris[1].colour, t.sphere);
    EXPECT_EQ(tris[2].colour, 0x80ff0000u);
    EXPECT_EQ(tris[2].count, 1);
    // The triangle is lifted 0.1 along the normal toward the camera.
    EXPECT_NEAR(tris[2].vertices[0].z, 0.9f, 1e-5f);
    const std::vector<SDraw> lines = drawsOf("lines");
    ASSERT_EQ(lines.size(), t.lines) << t.contacts;
    for (const SDraw& l : lines) EXPECT_EQ(l.colour, 0xff0000ffu);
  }
}

// The capsule draws with no face culling and leaves the default culling for the models drawn
// after it; a creature draws it too, through the character's model drawing.
TEST_F(CharacterDraw, TheCapsuleDrawsUnculledForCharactersAndCreatures) {
  static std::vector<int> culls;
  gRenderApi.APIDLLdrawLitVertices = [](const SDX8LVertex*, int, const uint16_t*, int, int) {
    culls.push_back(CMini3D::state.cullMode);
    return 1;
  };
  gGame.showDebugShapes = 1;
  CCharacter plain;
  CBeast beast;
  for (CCharacter* c : {&plain, static_cast<CCharacter*>(&beast)}) {
    culls.clear();
    placeCharacter(*c, CVector(0, 0, 0));
    CMini3D::setCullMode(kCullCounterClockwise);
    EXPECT_EQ(c->render(), 1);
    EXPECT_EQ(culls, (std::vector<int>{2, 2, 2})) << "two spheres and the contact triangle";
    EXPECT_EQ(CMini3D::state.cullMode, 0);
  }
}

TEST_F(CharacterDraw, NoCapsuleWithoutTheSwitchOrIntoATexture) {
  CCharacter c;
  placeCharacter(c, CVector(0, 0, 0));
  c.render();
  EXPECT_TRUE(drawsOf("tris").empty());
  gGame.showDebugShapes = 1;
  gOrvexSet.renderToTexture = 1;
  gDraws.clear();
  c.render();
  c.renderSecondPass();
  EXPECT_TRUE(drawsOf("tris").empty());
  EXPECT_TRUE(drawsOf("lines").empty());
  EXPECT_EQ(drawsOf("skin").size(), 2u) << "the model still draws in both passes";
}

TEST_F(CharacterDraw, TheCharacterUnderStudyMarksItsDestinationInItsGoalsColour) {
  struct SCase {
    int32_t goal;
    uint32_t colour;
  };
  for (const SCase& t : {SCase{kGoalChase, 0x78ff0505}, SCase{kGoalPatrol, 0x781437c8}, SCase{kGoalAttack, 0x78000502}}) {
    CCharacter c;
    placeCharacter(c, CVector(0, 0, 0));
    c.destination = CVector(2, 0, 3);
    c.goal = t.goal;
    gGame.debugActor = &c;
    gDraws.clear();
    c.renderSecondPass();
    bool marked = false;
    for (const SDraw& d : gDraws) marked |= d.kind != "skin" && d.colour == t.colour;
    EXPECT_TRUE(marked) << t.goal;
  }
  CCharacter other;
  placeCharacter(other, CVector(0, 0, 0));
  gDraws.clear();
  other.renderSecondPass();
  EXPECT_EQ(gDraws.size(), 1u) << "only the model";
}

}  // namespace herodrawtest
