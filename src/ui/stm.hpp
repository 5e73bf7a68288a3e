#pragma once
// STM: the process-wide UI, text and resource manager. It opens the common popups from their
// templates, hands each back-key press to one popup, turns server errors into their dialogs,
// shows toasts, schedules local pushes, restarts at the logo scene, loads remote images through
// a disk cache, and owns the CSV tables and the translation of every displayed text.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/render/texture.hpp"
#include "engine/task.hpp"
#include "net/msg_type.hpp"
#include "ui/popup_exit.hpp"
#include "ui/popup_pause.hpp"
#include "widgets/events.hpp"

class MSG_paser;
class NetSocket;

// Language columns of the table "lang".
enum class TABLE_LANG_X { KO, EN, JA, ZH_CN, ZH_TW, PT, ES, DE, RU, AR, FR, ID, IT, VI, HI, TH };

class STM {
public:
    // The image loader's result: an empty texture on failure.
    struct Texture2DResult {
        std::shared_ptr<engine::Texture> m_texture;
    };
    using DataTable = std::vector<std::vector<std::string>>;
    // A loaded table and its look-up indexes by column, made on first use.
    struct LoadedTable {
        DataTable rows;
        std::map<int, std::unordered_map<std::string, int>> index;
    };

    // Made on first use; it registers the popup templates and installs its translation for the
    // core (CoreLinks.translate).
    static STM& I();
    // Forgets everything, as a restart of the process would (tests).
    static void Reset();

    // Loaded tables by name; null for a table whose load failed (reported once, not re-read).
    std::map<std::string, std::shared_ptr<LoadedTable>> Dic_DataTable;
    // The transport on the object "GUI_Mgr" when STM was made, if there was one.
    engine::Ref<engine::Component> NET_SOCKET;
    bool m_pre_press_back = false;
    // The caller that owns the pending back press.
    const engine::Object* m_last_press_popup = nullptr;
    int m_lang_x = -1;

    // --- popup factory: each returns the new popup object ---
    engine::SceneObject* PopupOk(engine::Component* _sender, engine::Transform* _parent, const std::string& _title,
                                 const std::string& _text, const std::string& _Ok_method,
                                 const std::string& _Ok_return);
    engine::SceneObject* PopupOk(engine::Component* _sender, engine::Transform* _parent, const std::string& _title,
                                 const std::string& _text, widgets::EventDelegate _ok_ED);
    engine::SceneObject* PopupYesNo(engine::Component* _sender, engine::Transform* _parent, const std::string& _title,
                                    const std::string& _text, const std::string& _Ok_method,
                                    const std::string& _Ok_return, const std::string& _Cancel_method,
                                    const std::string& _Cancel_return);
    engine::SceneObject* PopupText(engine::Component* _sender, engine::Transform* _parent,
                                   const std::string& _Ok_method, const std::string& _Ok_return,
                                   const std::string& _title, const std::string& _text, const std::string& _order,
                                   bool _isMultiLine);
    engine::SceneObject* PopupExit(engine::Component* _sender, engine::Transform* _parent, const std::string& _title,
                                   const std::string& _text, const std::string& _Ok_method,
                                   const std::string& _Ok_return, const std::string& _Cancel_method,
                                   const std::string& _Cancel_return, ScriptPopupExit::POPUP_TYPE _view_type);
    engine::SceneObject* PopupPause(engine::Component* _sender, engine::Transform* _parent, const std::string& _title,
                                    const std::string& _text, const std::string& _Ok_method,
                                    const std::string& _Ok_return, const std::string& _Cancel_method,
                                    const std::string& _Cancel_return, ScriptPopupPause::POPUP_TYPE _view_type);
    engine::SceneObject* PopupPauseHasMain(engine::Component* _sender, engine::Transform* _parent,
                                           const std::string& _title, const std::string& _text,
                                           const std::string& _Ok_method, const std::string& _Ok_return,
                                           const std::string& _Cancel_method, const std::string& _Cancel_return,
                                           ScriptPopupPause::POPUP_TYPE _view_type);
    engine::SceneObject* PopupEyecatch(engine::Transform* _parent, bool _IsFadeOut, const std::string& _moveScene);
    engine::SceneObject* PopupEyecatch(engine::Transform* _parent, bool _IsFadeOut,
                                       std::function<void()> _completeCallback);
    engine::SceneObject* PopupEyecatch(engine::Transform* _parent, bool _IsFadeOut, std::nullptr_t) {
        return PopupEyecatch(_parent, _IsFadeOut, std::function<void()>());
    }
    engine::SceneObject* PopupLoading(engine::Transform* _parent);
    engine::SceneObject* FlyItem(engine::Component* _sender, engine::Vec3 _pos_start, engine::Vec3 _pos_end,
                                 const std::string& _item_id, widgets::EventDelegate _end_ED);

    // --- back key, errors, toasts, pushes, restart ---
    // True once per back press, one frame after the release, for the object that asked last in
    // the release frame.
    bool Is_PRESS_BACK(const engine::Object* _obj);
    // The error dialog of a server error type (nothing for a missing sender or parent, or a type
    // without a dialog). _msg may be null.
    void Default_Event(engine::Component* _sender, engine::Transform* _parent, MSG_TYPE _msg_type, MSG_paser* _msg);
    void MoveCi();
    void ShowToast(const std::string& messgae, const std::string& title);
    void Local_PUSH(const std::string& _id, const std::string& _title, const std::string& _msg, int _sec);
    void Local_PUSH_CancelAll();
    void RequestLocalNotificationPermissions();
    // A remote image (http or https) through the cache "Banner/" + hash in the first persistent
    // folder. completeAction always runs once, with an empty texture on failure, unless the task
    // is stopped first.
    engine::Task Load_Texture(std::string _textureUrl, std::function<void(Texture2DResult)> completeAction);
    // The cache file of a URL.
    static std::string TextureCachePath(const std::string& url);
    NetSocket* GetSOCKET() const;

    // --- tables and translation ---
    // The table "table/" + name + ".u8csv" of the streaming assets, or null after a failure.
    const DataTable* Table_Load(const std::string& _u8csv_fileName);
    // These throw std::out_of_range for a missing table, row or cell, and Table_Num
    // std::invalid_argument for a cell that is not a 32-bit decimal number.
    const std::string& Table_Text(const std::string& _u8csv_fileName, int _x, int _y);
    int Table_Num(const std::string& _u8csv_fileName, int _x, int _y);
    // The first row whose cell in the column equals the value (line breaks compared as CR LF),
    // or -1.
    int Table_FindRow(const std::string& _u8csv_fileName, int _targetX, const std::string& _findVal);
    int Table_MaxRow(const std::string& _u8csv_fileName);
    // Throws std::invalid_argument for a key that occurs twice.
    std::map<std::string, int> Table_Make_RowKey(const std::string& _u8csv_fileName, int _keyColumn);
    std::string PATH_SA(const std::string& _filePath) const;
    std::string Trans(const std::string& _origin_text);
    int Lang_X();
    void SetLang_X(int value) { m_lang_x = value; }
    // For a display that draws every text left to right; Trans no longer applies it, since
    // labels order right-to-left text themselves.
    static std::string Invert_ArabicText(std::string_view s);

    // --- small utilities ---
    std::string GetResource_String(const std::string& _filePath);
    std::shared_ptr<engine::AudioClip> GetResource_Sound(const std::string& _filePath);
    void SaveString(const std::string& _key, const std::string& _val);
    std::string LoadString(const std::string& _key);
    static std::string ReplaceHtmlTag(const std::string& orgText, const std::string& replaceStr);
    static float VecToDeg(engine::Vec2 _vec);
    static engine::Vec3 DegToVec(float _deg);
    static void Grid_LineAdd(std::vector<engine::Vec3>& _posList, engine::Vec3 _pos_s, engine::Vec3 _pos_e);

private:
    STM();
    LoadedTable* Table(const std::string& name);
    LoadedTable& TableOrThrow(const std::string& name);
    // Instantiates the template under the parent with the dialog placement.
    engine::SceneObject* MakeDialog(const std::string& templateName, engine::Transform* parent);

    engine::Ref<const engine::Object> lastPressLife_;  // whether the owner of the back press still exists
    uint64_t pressFrame_ = 0;
};
