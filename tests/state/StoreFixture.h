// Every test of the saved settings runs against a real store file in its own temporary directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/store/PrefStore.h"

namespace state::test {

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setEchoToStdout(false);
        std::string tmpl = (std::filesystem::temp_directory_path() / "gamestate-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        reopen();
        ASSERT_TRUE(store_->persistent());
    }
    void TearDown() override {
        engine::PrefStore::setCurrent(nullptr);
        store_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // A restart of the game: the store is opened again from its file.
    void reopen() {
        engine::PrefStore::setCurrent(nullptr);
        store_.reset();
        store_ = std::make_unique<engine::PrefStore>(dir_ / "prefs.db");
        engine::PrefStore::setCurrent(store_.get());
    }

    std::filesystem::path dir_;
    std::unique_ptr<engine::PrefStore> store_;
};

}  // namespace state::test
