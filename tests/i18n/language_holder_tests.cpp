#include "i18n/texts.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

using sovex::i18n::LanguageHolder;

TEST(LanguageHolder, LooksUpInTheCodeLastSet)
{
    LanguageHolder language;
    EXPECT_EQ(language.code(), "it");
    EXPECT_EQ(language.translate("ready"), "Pronto");

    language.set("de");
    EXPECT_EQ(language.code(), "de");
    EXPECT_EQ(language.translate("clean_summary_2", {{"count", 4}}), "Entfernte Dateien: 4");

    // A code the program does not offer is kept as given and reads as Italian.
    language.set("pt");
    EXPECT_EQ(language.code(), "pt");
    EXPECT_EQ(language.translate("ready"), "Pronto");

    EXPECT_EQ(LanguageHolder("fr").translate("ready"), "Pret");
}

// A worker keeps looking texts up while the interface thread switches: every
// read must see one whole code. The long code does not fit a short string's
// inline buffer, so an unguarded copy would tear or crash.
TEST(LanguageHolder, ReadsOneWholeCodeWhileAnotherThreadSwitches)
{
    const std::string long_code = "en-not-offered-and-long-enough-for-the-heap";
    LanguageHolder language("en");
    std::atomic<bool> done {false};
    std::thread writer([&] {
        for (int i = 0; i < 200000; ++i) {
            language.set(i % 2 == 0 ? std::string_view(long_code) : std::string_view("en"));
        }
        done = true;
    });
    int torn = 0;
    int reads = 0;
    while (!done || reads < 1000) {
        const std::string code = language.code();
        const std::string text = language.translate("ready");
        torn += (code != "en" && code != long_code) || (text != "Ready" && text != "Pronto");
        ++reads;
    }
    writer.join();
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
}

}  // namespace
