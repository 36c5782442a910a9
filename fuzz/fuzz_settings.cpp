// The settings file, read at every start before anything else.
#include "FuzzSupport.h"

#include "platform/DefaultsFileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DefaultsFileReader::read(FuzzSupport::bytes(data, size));
    return 0;
}
