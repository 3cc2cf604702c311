#include "clock/Clock.h"
