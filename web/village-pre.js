// Runs in the page before the game's main(): the settings folder becomes a mount of the browser's IndexedDB,
// read back before the game starts so it finds the player's saved settings, and written after every save.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var home = '/home/web_user/.config';
  FS.mkdirTree(home);
  FS.mount(IDBFS, {}, home);
  Module.addRunDependency('village-settings');
  FS.syncfs(true, function (error) {
    if (error) console.warn('Saved settings could not be read from the browser storage: ' + error);
    Module.removeRunDependency('village-settings');
  });
});
Module.villagePersistSettings = function () {
  Module.villageSettingsSyncs = (Module.villageSettingsSyncs || 0) + 1;
  FS.syncfs(false, function (error) {
    if (error) console.error('Settings could not be written to the browser storage: ' + error);
    Module.villageSettingsSynced = (Module.villageSettingsSynced || 0) + 1;
  });
};
