#pragma once
// Words of the Russian and Chinese benchmark texts, each whole UTF-8
// characters, shared by the load-and-save and large-file benchmarks.
#include <string_view>

namespace zek::bench {

inline constexpr std::string_view kRussianWords[] = {
    "\xD1\x81\xD1\x82\xD1\x80\xD0\xBE\xD0\xBA\xD0\xB0",  // строка
    "\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB",                  // файл
    "\xD0\xBE\xD0\xBA\xD0\xBD\xD0\xBE",                  // окно
    "\xD1\x82\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82",          // текст
    "\xD0\xB2",                                          // в
    "\xD0\xBF\xD0\xB0\xD0\xBC\xD1\x8F\xD1\x82\xD0\xB8",  // памяти
    "\xD1\x85\xD0\xBE\xD1\x80\xD0\xBE\xD1\x88\xD0\xBE",  // хорошо
    "\xD0\x95\xD0\xB6\xD0\xB8\xD0\xBA",                  // Ежик
    "12345",
    "\xD1\x8E\xD0\xB3",  // юг
};
inline constexpr std::string_view kChineseWords[] = {
    "\xE6\x96\x87\xE4\xBB\xB6",  // 文件
    "\xE7\xAA\x97\xE5\x8F\xA3",  // 窗口
    "\xE6\x96\x87\xE6\x9C\xAC",  // 文本
    "\xE5\x86\x85\xE5\xAD\x98",  // 内存
    "\xE7\x9A\x84",              // 的
    "\xE4\xB8\xAD\xE6\x96\x87",  // 中文
    "\xE7\xBC\x96\xE8\xBE\x91",  // 编辑
    "12345",
    "\xEF\xBC\x8C",  // ，
};

}  // namespace zek::bench
