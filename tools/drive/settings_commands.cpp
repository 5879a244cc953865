#include "boot/managers/manager_repository.h"
#include "drive/extensions.h"
#include "level/pause/pause_menu_view.h"
#include "level/screens/settings_view.h"
#include "platform/sound/game_music_manager.h"
#include "ui/controls/animated_button.h"
#include "ui/sprites/ui_sprite.h"
#include "views/manager/ui_view_manager.h"

// The player's music and sound switches, as the game keeps them and as the view on top shows them.
namespace tobrin::drive {
namespace {

JsonValue Switch(bool (GameMusicManager::*active)() const) {
  const auto* music = ManagerRepository::Find<GameMusicManager>();
  if (!music) return {};
  return JsonValue((music->*active)() ? "on" : "off");
}

// "Music on" or "Sound off", by the sprite that the button shows.
template <class View>
JsonValue Shown(const View& view) {
  ArrayList shown;
  const auto add = [&](std::string_view name, const Ref<ui::AnimatedButton>& button) {
    const Ref<ui::UISprite> sprite = button ? button->Owner().template GetComponent<ui::UISprite>() : nullptr;
    if (!sprite) return;
    const std::string& showing = sprite->SpriteName();
    const std::string state = showing == view.spriteNameForOn    ? "on"
                              : showing == view.spriteNameForOff ? "off"
                                                                 : showing;
    shown.Add(std::string(name) + " " + state);
  };
  add("Music", view.musicButton);
  add("Sound", view.soundButton);
  return JsonValue(shown);
}

}  // namespace

void AddSettingsCommands(Driver& driver) {
  driver.AddDumpKey("music", [] { return Switch(&GameMusicManager::MusicActive); });
  driver.AddDumpKey("sound", [] { return Switch(&GameMusicManager::SoundEffectsActive); });
  // The switches of the settings or the pause menu while it is on top; null under any other view.
  driver.AddDumpKey("switches", []() -> JsonValue {
    if (!views::UIViewManager::HasInstance()) return {};
    const Ref<views::UIView> top = views::UIViewManager::Instance().GetTopLayerView();
    if (const Ref<level::SettingsView> settings = top.As<level::SettingsView>()) return Shown(*settings);
    if (const Ref<level::PauseMenuView> pause = top.As<level::PauseMenuView>()) return Shown(*pause);
    return {};
  });
}

}  // namespace tobrin::drive
