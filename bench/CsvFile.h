// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace bench {

// A benchmark's figures as comma-separated values, beside the tables it prints, for
// scripts/plot-benchmarks.sh to draw. `OPTION FILE` (such as `--csv FILE`) writes a new file
// that starts with the header row; `OPTION-append FILE` adds rows to the end of one, for a second
// process of the same benchmark. Without either, rows go nowhere. A file that cannot be written,
// or an option without a file name, ends the program with status 2 before anything is measured.
class CsvFile {
public:
    CsvFile(int argc, char** argv, std::initializer_list<std::string_view> header,
            std::string_view option = "--csv")
    {
        const std::string append = std::string(option) + "-append";
        for (int i = 1; i < argc; ++i) {
            const bool appending = argv[i] == append;
            if (argv[i] != option && !appending)
                continue;
            if (i + 1 >= argc)
                fail(argv[0], std::string(argv[i]) + " needs a file name");
            m_path = argv[i + 1];
            m_file.reset(std::fopen(m_path.c_str(), appending ? "a" : "w"));
            if (!m_file)
                fail(argv[0], "cannot write " + m_path + ": " + std::strerror(errno));
            if (!appending)
                writeRow(header);
            return;
        }
    }

    bool enabled() const { return m_file != nullptr; }
    const std::string& path() const { return m_path; }

    // One row: texts are quoted where they hold a comma or a quote; numbers keep six
    // significant digits, as many as any printed table shows.
    template <typename... Cells> void row(const Cells&... cells)
    {
        if (!m_file)
            return;
        const char* separator = "";
        ((std::fputs(separator, m_file.get()), write(cells), separator = ","), ...);
        std::fputc('\n', m_file.get());
        // Flushed row by row, so that a second process appending after this one finds them.
        std::fflush(m_file.get());
    }

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    [[noreturn]] static void fail(const char* program, const std::string& message)
    {
        std::fprintf(stderr, "%s: %s\n", program, message.c_str());
        std::exit(2);
    }

    void writeRow(std::initializer_list<std::string_view> cells)
    {
        const char* separator = "";
        for (const std::string_view cell : cells) {
            std::fputs(separator, m_file.get());
            write(cell);
            separator = ",";
        }
        std::fputc('\n', m_file.get());
    }

    template <typename T> void write(const T& value)
    {
        if constexpr (std::is_integral_v<T>)
            std::fprintf(m_file.get(), "%lld", static_cast<long long>(value));
        else if constexpr (std::is_floating_point_v<T>)
            std::fprintf(m_file.get(), "%.6g", static_cast<double>(value));
        else
            writeText(std::string_view(value));
    }

    void writeText(std::string_view text)
    {
        if (text.find_first_of(",\"\n") == std::string_view::npos) {
            std::fwrite(text.data(), 1, text.size(), m_file.get());
            return;
        }
        std::fputc('"', m_file.get());
        for (const char c : text) {
            if (c == '"')
                std::fputc('"', m_file.get());
            std::fputc(c, m_file.get());
        }
        std::fputc('"', m_file.get());
    }

    std::string m_path;
    std::unique_ptr<std::FILE, Closer> m_file;
};

// The figures of display_bench, window_bench and edit_bench, in columns they share so that one
// script draws them all: measurement,control,text,shown_bytes,wrap,caret,value,unit, a column
// that does not apply to a figure left empty.
inline CsvFile figureCsv(int argc, char** argv)
{
    return CsvFile(
        argc, argv,
        {"measurement", "control", "text", "shown_bytes", "wrap", "caret", "value", "unit"});
}

} // namespace bench
