// RunStage: plays the stage from its set-up to the results screen, then returns.
#pragma once

void RunStage();
