# Files compiled on their own although their targets are built in batches: each has file-local
# names (in an unnamed namespace or static) that another file of its target also defines.
# Paths from the project root.
set(TELVORO_UNITY_SEPARATE
    app/TFsyslog.cpp
    app/Tfczyadmin.cpp
    app/login_steps.cpp
    bench/voxtrel/g729_bench.cpp
    bench/voxtrel/play_mixer_bench.cpp
    bench/voxtrel/tone_bench.cpp
    core/sms_config.cpp
    customers/ThyszYhsz.cpp
    customers/Tjfdcform.cpp
    customers/TuFmhysz_add.cpp
    customers/member_group_commands.cpp
    customers/member_page.cpp
    data/text_routines.cpp
    messaging/account/account_area.cpp
    messaging/greetings/greetings_area.cpp
    messaging/partner_upload.cpp
    messaging/received/received_area.cpp
    messaging/voice/conference_send.cpp
    messaging/voice/voice_area.cpp
    messaging/webmsg/TWebMessagePage.cpp
    messaging/webmsg/web_message_send.cpp
    messaging/webmsg/webmsg_area.cpp
    platform/excel/sheet_cell_text.cpp
    platform/excel/xls_older_records.cpp
    platform/excel/xlsx_workbook.cpp
    sales/TFE_Emp_Data.cpp
    sales/TTFmsptManager_barcode.cpp
    sales/TTFmsptManager_save.cpp
    sales/points_goods/points_goods_store.cpp
    sales/reprint_receipt.cpp
    sales/stock_taking/stock_taking.cpp
    tests/app/bill_return_end_to_end_test.cpp
    tests/app/counter_panel_area_test.cpp
    tests/app/day_alert_window_test.cpp
    tests/app/employees_window_test.cpp
    tests/app/login_test.cpp
    tests/app/main_window_test.cpp
    tests/app/member_groups_area_test.cpp
    tests/app/member_import_area_test.cpp
    tests/app/member_search_area_test.cpp
    tests/app/operators_test.cpp
    tests/app/phrases_area_test.cpp
    tests/app/points_and_lists_area_test.cpp
    tests/app/program_end_test.cpp
    tests/app/purchase_end_to_end_test.cpp
    tests/app/small_screen/grid_values_screen_test.cpp
    tests/app/stock_taking_end_to_end_test.cpp
    tests/platform/selection_sized_delegate_test.cpp
    tests/sales/checkout_window_test.cpp
    tests/sales/purchase_windows_test.cpp
    tests/sales/sale_receipt_test.cpp
    tests/voxtrel/audio/play_exports_test.cpp
    tests/voxtrel/audio/play_mixer_test.cpp
    tests/voxtrel/audio/record_files_test.cpp
    tests/voxtrel/dlopen_box/event_texts_test.cpp
    tests/voxtrel/dlopen_box/play_lists_test.cpp
    tests/voxtrel/dlopen_box/record_files_test.cpp
    tests/voxtrel/dlopen_box/record_gain_test.cpp
    tests/voxtrel/dlopen_box/second_family_test.cpp
    tests/voxtrel/dsp_channel_results_test.cpp
    tests/voxtrel/dtmf_test.cpp
    tests/voxtrel/fsk_callerid_test.cpp
    tests/voxtrel/private_objects_test.cpp
    tools/provider-sim/time_listener.cpp
    voxtrel/audio/play_file_stream.cpp
    voxtrel/audio/record_file_header.cpp
    voxtrel/device/emulator/emulated_framed_bus.cpp
    voxtrel/device/second_family.cpp
)

# Every target of this folder and the folders below it.
function(telvoro_targets_below dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        telvoro_targets_below(${subdir} below)
        list(APPEND targets ${below})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Marks the separate files in every target that compiles them.
function(telvoro_keep_unity_separate_files)
    list(TRANSFORM TELVORO_UNITY_SEPARATE PREPEND ${TELVORO_ROOT}/ OUTPUT_VARIABLE separate)
    telvoro_targets_below(${TELVORO_ROOT} targets)
    foreach(target IN LISTS targets)
        get_target_property(sources ${target} SOURCES)
        if(NOT sources)
            continue()
        endif()
        get_target_property(source_dir ${target} SOURCE_DIR)
        foreach(source IN LISTS sources)
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE)
            if(source IN_LIST separate)
                set_source_files_properties(${source} TARGET_DIRECTORY ${target}
                    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
            endif()
        endforeach()
    endforeach()
endfunction()
