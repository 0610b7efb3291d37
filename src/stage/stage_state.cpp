#include "stage/stage_state.h"

Stage stage;
