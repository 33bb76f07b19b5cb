// Compiled as a file of one layer that includes a header of the layer above it: the build must
// refuse it (see tests/CMakeLists.txt).
#include VELTRANA_UPWARD_HEADER
