// Pod verification reports through the kit: a status window, a progress window over the entry
// checks and a list of the entries that failed.
#pragma once

void installPodAuditReport();
