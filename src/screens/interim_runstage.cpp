// Interim: the stage is not there yet; "Start" returns to the title at once.
#include "stage/RunStage.h"

void RunStage() {}
