// Timed things: the HUD's value ramps (a pulse, a loop, a countdown, a one-way fade) and the game
// camera following a walking hero through a shake: where they stand when the play ends, how many
// cycles a minute, and a shake that ends.
#include <cmath>
#include <filesystem>

#include "core/actors/campath.h"
#include "core/characters/mainchar.h"
#include "core/game/game.h"
#include "core/game/gamecamera.h"
#include "core/game/gamecamerahero.h"
#include "core/state/chudtimer.h"
#include "core/state/heroes.h"
#include "core/world/orvexset.h"
#include "engine/base/timer.h"
#include "core/game/script.h"
#include "core/menus/menustate.h"
#include "core/state/dfont.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"
#include "kinds.h"
#include "placedkinds.h"
#include "tests/core/drawfixture.h"
#include "tests/core/renderentry.h"
#include "workfolder.h"
#include "tests/support/core/boxroom.h"

namespace framerates {

namespace {

// Plays HUD ramps, the game camera and the script's drawing layer through a fixed stretch of time
// cut into frames, and reports where each stands or when it changed, with the difference allowed.
// A row loops while clock.before holds, takes its step from clock.next, and then reads clock.time,
// which is already the end of that frame. The code under play takes its step or its subject from
// globals such as gGame, gFrameTicks, gHeroes and gFonts, so a row sets these first and puts them
// back last. The reader declared here gives both camera rows the same fixed hero state for
// whichever character is asked about.
SCameraHeroState readWalkingHero(const CCharacter&) { return SCameraHeroState{0.0f, 1.0f, 0}; }

}  // namespace

std::vector<SKind> timedKinds() {
  std::vector<SKind> kinds;
  // The HUD's ramps, each stepped by the frame's ticks as the game steps them.
  kinds.push_back({"HUD clocks", 0, 2, [](CFrameClock& clock, CFigures& f) {
                     CHUDTimer pulse, loop, countdown, fade;
                     // The last argument picks the behaviour: 1 pulses, 2 loops, and 3 runs one
                     // way, down from 90 for the countdown and up to 1 for the fade.
                     pulse.set(0, 1, 1.5f, 1);
                     loop.set(0, 1, 0.7f, 2);
                     countdown.set(90, 0, -1, 3);
                     fade.set(0, 1, 0.4f, 3);
                     int32_t faded = -1;
                     while (clock.before(60)) {
                       // The timers take no step of their own; they read gFrameTicks, at 65536
                       // ticks a second. A frame of 1/8 s is 8192 ticks, and one of 1/30 s is
                       // 2184.53, rounded to 2185, so rounding adds at most half a tick a frame.
                       gFrameTicks = int32_t(std::lround(clock.next() * 65536.0f));
                       for (CHUDTimer* t : {&pulse, &loop, &countdown, &fade}) t->update();
                       // Only the first frame at full value counts, in tenths of a second: an end
                       // seen at 2.53 s is kept as 25. A fade that never fills leaves -1. The 3
                       // allowed below is therefore 0.3 s.
                       if (faded < 0 && fade.value >= 1) faded = int32_t(std::lround(clock.time() * 10));
                     }
                     gFrameTicks = kDefaultFrameUnits;
                     // A pulse clamps at its start and a loop shows its start for a frame at each
                     // turn: a cycle takes whole frames, up to one more than its time.
                     f.share("pulse cycles", pulse.cycles, 0.1, 2);
                     f.share("loop cycles", loop.cycles, 0.2, 1);
                     f.near("countdown", countdown.value, 0.3);
                     f.near("fade done at (tenths)", faded, 3);
                   }});
  // Hero 0 walks a square at 4 units a second, the camera following; a blast beside him at 2 s
  // shakes it.
  kinds.push_back({"camera follow and shake", 1.5f, 3.5f, [](CFrameClock& clock, CFigures& f) {
                     setCameraHeroReader(readWalkingHero);
                     CBoxRoom room;
                     CMainCharacter hero;
                     room.place(&hero, CVector(-5, 1, 0), 1);
                     hero.height = 4.0f;
                     gHeroes = SHeroTable();
                     // The table holds the address of a hero local to this play, so it is emptied
                     // again before he goes out of scope.
                     gHeroes.heroes[0] = &hero;
                     gHeroes.count = 1;
                     CGameCamera camera;
                     camera.init(&hero);
                     bool shaken = false;
                     float shakeEnded = -1;
                     while (clock.before(12)) {
                       const float dt = clock.next();
                       const float t = clock.time();
                       // The place on the square comes from the clock and is not summed step by
                       // step, so the route is the same at any frame length. A side is 10 long and
                       // takes 4 s. At t = 9 the side is 2 and the leg 1 s, a quarter of the way
                       // from (5, 1, 10) to (-5, 1, 10), which is (2.5, 1, 10).
                       const float leg = std::fmod(t, 4.0f);
                       const int side = int(t / 4.0f) % 4;
                       const CVector corners[4] = {CVector(-5, 1, 0), CVector(5, 1, 0), CVector(5, 1, 10),
                                                   CVector(-5, 1, 10)};
                       const CVector from = corners[side], to = corners[(side + 1) % 4];
                       const CVector at = from.add(to.subtract(from).scaled(leg / 4.0f));
                       // The x difference goes first, so a heading of 0 looks along +z; the first
                       // side, along +x, gives a quarter turn.
                       const CEulerAngles facing{0, std::atan2(to.x - from.x, to.z - from.z), 0};
                       hero.setLocation(&at, &facing);
                       // The shake starts once, on the first frame that ends at or after 2 s, so
                       // its start already varies by up to a frame. It comes after the hero has
                       // moved and before the camera's update, which therefore sees both in the
                       // same frame.
                       if (!shaken && t >= 2) {
                         shaken = true;
                         camera.shake(at.add(CVector(3, 0, 0)), 10, 100);
                       }
                       camera.update(dt);
                       if (shaken && shakeEnded < 0 && camera.shakeTime <= 0) shakeEnded = t;
                       f.sane("the camera", camera.position);
                     }
                     f.near("shake ended at", shakeEnded, 0.3);
                     f.near("camera x", camera.position.x, 0.5);
                     f.near("camera y", camera.position.y, 0.5);
                     f.near("camera z", camera.position.z, 0.5);
                     setCameraHeroReader(nullptr);
                     gHeroes = SHeroTable();
                   }});
  // A level's camera moves: along a path of four keys 2 s apart, then orbiting the hero at a
  // quarter turn a second, then back to following him. Where the camera stands at each move's end.
  kinds.push_back({"camera path and orbit", 5, 8, [](CFrameClock& clock, CFigures& f) {
                     setCameraHeroReader(readWalkingHero);
                     CBoxRoom room;
                     // The camera outlives the hero, who lets go of it as he goes.
                     CGameCamera camera;
                     CMainCharacter hero;
                     room.place(&hero, CVector(-5, 1, 0), 1);
                     hero.height = 4.0f;
                     gHeroes = SHeroTable();
                     gHeroes.heroes[0] = &hero;
                     gHeroes.count = 1;
                     // The time factor is global, so it is kept here and set again after the play,
                     // whatever the camera moves do to it.
                     const float savedFactor = gGame.timeFactor;
                     {
                       CCameraPathActor path;
                       path.path.keyCount = 4;
                       // The keys stand at x -20, -10, 0 and 10 and z -30, -28, -26 and -24, all 8
                       // up. The count and positions must be in place before updateTimes, and the
                       // total duration is read only after it.
                       for (int i = 0; i < 4; i++) path.path.keys[i].position = CVector(-20 + 10.0f * i, 8, -30 + 2.0f * i);
                       path.path.updateTimes();
                       snprintf(path.name, sizeof path.name, "path");
                       camera.init(&hero);
                       camera.setPathActor(&path, 0, 0, 1);
                       const float pathEnds = path.path.getTotalDuration();
                       CVector atPathEnd(0, 0, 0), atOrbitEnd(0, 0, 0);
                       bool orbiting = false, following = false, pathDone = false;
                       float pathDoneAt = -1;
                       while (clock.before(12)) {
                         const float dt = clock.next();
                         const float t = clock.time();
                         camera.advancePath(dt);
                         camera.update(dt);
                         // This looks at the path's own time, not the clock, so it shows when the
                         // camera's path really ran out; -1 means it never did.
                         if (!pathDone && camera.pathTime >= pathEnds) pathDone = true, pathDoneAt = t;
                         // Waiting a second past the path's end lets even a long frame finish the
                         // path before the position is taken, hence the narrow 0.05 allowed below.
                         // The position is copied before the orbit begins. With a path of 6 s, the
                         // orbit runs from about 7 s to 11 s, one full turn, and leaves about a
                         // second of following.
                         if (!orbiting && t >= pathEnds + 1) {
                           orbiting = true;
                           atPathEnd = camera.position;
                           camera.setOrbitMode(&hero, 10, 0.25f, 0, 3, 0, 0, 0, 0, 1);
                         }
                         if (orbiting && !following && t >= pathEnds + 5) {
                           following = true;
                           atOrbitEnd = camera.position;
                           camera.setNormalMode(0, 0);
                         }
                         f.sane("the camera", camera.position);
                       }
                       // A moment is noticed only at the end of a frame, so it can be late by
                       // nearly a whole one; 0.26 just covers a frame of 0.25 s.
                       f.near("path done at", pathDoneAt, 0.26);
                       f.near("x at the path's end", atPathEnd.x, 0.05);
                       f.near("z at the path's end", atPathEnd.z, 0.05);
                       // The orbit is left within a frame of its time: up to 0.25 s of a quarter
                       // turn a second around a radius of 10.
                       f.near("orbit angle", camera.orbitAngle, 0.4);
                       f.near("x at the orbit's end", atOrbitEnd.x, 4);
                       f.near("z at the orbit's end", atOrbitEnd.z, 4);
                       f.near("x following", camera.position.x, 0.5);
                       f.near("y following", camera.position.y, 0.5);
                     }
                     gGame.setTimeFactor(savedFactor, 0.0f);
                     setCameraHeroReader(nullptr);
                     gHeroes = SHeroTable();
                   }});
  // The cinematic bars in and out, a fade to black and back, on the script's drawing layer.
  kinds.push_back({"letterbox and fade", 0, 3, [](CFrameClock& clock, CFigures& f) {
                     testutil::WorkFolder work;
                     std::filesystem::create_directory("art");
                     CMini3D::resetAllState();
                     drawfixture::startWithWhiteTexture();
                     // The whole game state is copied because the row changes the screen size, the
                     // letterbox mode and both frame steps.
                     const CGame saved = gGame;
                     CRenderEntryScope renderer;
                     // Drawing calls report success and draw nothing: only the timing of the bars
                     // and the fade is of interest.
                     gRenderApi.APIDLLdrawTLVertices = [](const SD3DTLVertex*, int, const uint16_t*, int, int) { return 1; };
                     CFont font;
                     font.charGap = 0;
                     for (int c = 32; c < 127; c++) {
                       font.glyphs[c].width = 10;
                       font.glyphs[c].height = 20;
                     }
                     font.allocBatch();
                     CFont* savedMedium = gFonts.medium;
                     CFont* savedTitle = gFonts.title;
                     // Both global fonts point at a local one until the saved pointers go back at
                     // the end of the row.
                     gFonts.medium = gFonts.title = &font;
                     // The bars must start fully out. A value of 1 left from an earlier play would
                     // be taken for bars in on the first frame.
                     gLetterbox.blackT = 0;
                     gLetterbox.lastMode = 0;
                     gWideAspectMode = 0;
                     gGame.gamePIXX = 640;
                     gGame.gamePIXY = 480;
                     CMini3D::setViewport(0, 0, 640, 480);
                     {
                       CScript script;
                       float barsIn = -1, barsOut = -1, black = -1, clear = -1;
                       bool fadedIn = false;
                       while (clock.before(8)) {
                         const float dt = clock.next();
                         const float t = clock.time();
                         gGame.letterboxMode = t < 4 ? 1 : 0;
                         // The fade to opaque black is asked for once, at 1 s, to take 2 s.
                         // Setting the time again on later frames would keep starting it over.
                         if (!fadedIn && t >= 1) {
                           for (int i = 0; i < 4; i++) script.fadeTarget[i] = 0.0f;
                           script.fadeTarget[3] = 1.0f;
                           script.fadeTime = 2.0f;
                           fadedIn = true;
                         }
                         // The way back waits until black was seen, the fade's time has run out
                         // and 5 s have passed. Clearing the target's alpha makes this test false,
                         // so the 1 s fade is also asked for only once.
                         if (black >= 0 && clear < 0 && script.fadeTime <= 0 && script.fadeTarget[3] > 0 && t >= 5) {
                           script.fadeTarget[3] = 0.0f;
                           script.fadeTime = 1.0f;
                         }
                         // The script's draw takes no step as an argument, so the frame's length
                         // reaches it through gGame and must be set before the call.
                         gGame.rawDt = dt;
                         gGame.dt = dt;
                         script.draw();
                         if (barsIn < 0 && gLetterbox.blackT >= 1) barsIn = t;
                         // Bars out counts only after bars in, since the value also starts at 0;
                         // clear waits for black in the same way.
                         if (barsIn >= 0 && barsOut < 0 && gLetterbox.blackT <= 0) barsOut = t;
                         if (black < 0 && script.fadeColour[3] >= 1) black = t;
                         if (black >= 0 && clear < 0 && script.fadeColour[3] <= 0) clear = t;
                       }
                       f.near("bars in at", barsIn, 0.26);
                       f.near("bars out at", barsOut, 0.26);
                       f.near("black at", black, 0.26);
                       f.near("clear at", clear, 0.26);
                     }
                     gGame = saved;
                     gFonts.medium = savedMedium;
                     gFonts.title = savedTitle;
                     gLetterbox.blackT = 0;
                     gWideAspectMode = 0;
                   }});
  // The loop keeps the returned vector alive until it ends, so its rows can be moved out instead
  // of copied. They follow the rows above in the table.
  for (SKind& k : placedKinds()) kinds.push_back(std::move(k));
  return kinds;
}

}  // namespace framerates
