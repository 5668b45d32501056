#pragma once
#include <string>

// Paths as the helper walks them: absolute, clean, bytes. Text only.
namespace helfer {

// Whether p is ort itself or lies below it.
bool liegtUnter(const std::string& p, const std::string& ort);

// The parent directory; "/" stays "/".
std::string eltern(const std::string& p);

// name inside the directory ordner.
std::string darin(const std::string& ordner, const std::string& name);

}  // namespace helfer
