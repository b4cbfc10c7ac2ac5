// Stored objects (memory blocks, string arrays and every class the loader knows) from bytes.
#include "FuzzFile.h"

#include "base/core/Storable.h"
#include "base/core/StringArray.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Grundbau::CStorable* object = Grundbau::GB_Storable_TryLoadObjectFromFile(FuzzWriteInput(data, size));
    if (object && object->Storable_GetClassId() == Grundbau::GB_CLASS_STRINGARRAY)
    {
        auto* array = static_cast<Grundbau::CStringArray*>(object);
        for (int i = 0; i < array->GetCapacity() && i < 4096; ++i)
            if (const char* s = array->GetString(i))
                (void)s[0];
    }
    delete object;
    return 0;
}
