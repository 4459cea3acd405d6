// The background file reader.
#pragma once

void initAsyncIO();
