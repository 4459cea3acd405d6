// Wind-blown litter.
#pragma once

// The number of litter records in use; the set passes its header's count at scene start.
void setTrashCount(int count);
int getTrashCount();
