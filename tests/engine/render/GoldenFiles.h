// The golden pictures beside the render tests, and reading a file whole.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace RenderTest
{

inline std::string GoldenPath(const char* name)
{
    std::string here = __FILE__;
    return here.substr(0, here.find_last_of('/')) + "/golden/" + name;
}

inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace RenderTest
