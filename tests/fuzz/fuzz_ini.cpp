// The ini reader on any bytes: text parse with includes and defines, or a compiled line array,
// then every walking and value function.
#include "FuzzFile.h"

#include "base/files/IniFile.h"

namespace
{
void WalkAll(const char* path, Grundbau::CIniFileReader::TTextParse parse)
{
    Grundbau::CIniFileReader ini(path, false, parse);
    int steps = 0;
    for (const char* s = ini.FirstSection(); s && steps < 2000; s = ini.NextSection(), ++steps)
    {
        ini.CountKeys(s);
        while (ini.NextKey() && ++steps < 2000)
            for (int type = ini.PeekValueType(); type != Grundbau::CIniFileReader::VT_End; type = ini.PeekValueType())
            {
                if (type == Grundbau::CIniFileReader::VT_String && !ini.ReadString())
                    break;
                if (type != Grundbau::CIniFileReader::VT_String)
                {
                    ini.ReadFloat();
                    ini.ReadInt();
                }
            }
        ini.RewindSection();
        ini.FindKey(s);
    }
    for (const char* line = ini.FirstLine(); line && steps < 4000; line = ini.NextLine(), ++steps)
        ini.ReadInt();
}
} // namespace

// With the lines parsed at once and kept as their text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* path = FuzzWriteInput(data, size);
    WalkAll(path, Grundbau::CIniFileReader::TP_OnePass);
    WalkAll(path, Grundbau::CIniFileReader::TP_OnePassKeptAsText);
    return 0;
}
