#pragma once

// The resident memory of this process in megabytes (VmRSS), 0 when it cannot be read.
double residentMegabytes();
