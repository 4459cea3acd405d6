// The front end: intro movies, menus and every level played from them.
#pragma once

void runFrontEnd();
