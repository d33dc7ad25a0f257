/*
 * Defines the one shared buffer; each new use overwrites the last.
 */
#include "installer/setup/WorkBuffer.h"

char workBuffer[workBufferSize];
