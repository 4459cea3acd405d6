#include "core/hud/hudtextures.h"

// The film grain is bound without the flags the other pictures carry.
SHudArt gHudArt = {
    .textures = {
        {13, 0, "WpnHUD.tif"},          {13, 0, "HUDHealthFrames.tif"},  {13, 0, "HUDHealthBars.tif"},
        {13, 0, "HUDStatic.tif"},       {13, 0, "powerupAlpha.tif"},     {13, 0, "powerupMask.tif"},
        {0, 0, "grain.tif"},            {13, 0, "infinity.tif"},         {13, 0, "hud__weapon_bar.tif"},
        {13, 0, "Msg_Icon_Train.tif"},  {13, 0, "Msg_Icon_Exclaim.tif"}, {13, 0, "Msg_Icon_Map.tif"},
        {13, 0, "HUD_Border.tif"},      {13, 0, "machine_gun.tif"},      {13, 0, "shotgun.tif"},
        {13, 0, "flame_thrower.tif"},   {13, 0, "nail_gun.tif"},         {13, 0, "grenade_gun.tif"},
        {13, 0, "mini_gun.tif"},        {13, 0, "zeus.tif"},             {13, 0, "sonic_gun.tif"},
        {13, 0, "hud_weapon_levels_on.tif"}, {13, 0, "HUDWpnLvlOff.tif"},
    },
    .effectTextures = {
        {13, 0, "WHITE.TIF"},          {13, 0, "temp_FlameBase1.tif"},  {13, 0, "temp_rays.tif"},
        {13, 0, "temp_haze4.tif"},     {13, 0, "temp_pentMain.tif"},    {13, 0, "temp_pentOver.tif"},
        {13, 0, "temp_sphere_alph.tif"}, {13, 0, "temp_sphere_norm.tif"}, {13, 0, "temp_CloudWrap2.tif"},
        {13, 0, "temp_hell_skyline.tif"}, {13, 0, "temp_DAMeter.tif"},  {13, 0, "temp_dalveface2.tif"},
    },
};
