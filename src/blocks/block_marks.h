#pragma once
// The block marks live with the line store, which keeps them on their records.
#include "text/block_marks.h"
